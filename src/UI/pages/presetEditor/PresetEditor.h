#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

#include "UI/theme/LayoutMode.h"

class AmpLinkNotice;
class ChannelSelector;
class NuxDevice;
class QAbstractButton;
class QScrollArea;
class QToolButton;
class RoundedIconButton;
class SavePresetDialog;
class TrackEventsBlockInfo;

// The Editor tab: a toolbar with Undo, Redo, the before/after compare, "Save to device"
// and "Save as preset" over the channel selector of the current amplifier model. It owns
// no preset data: everything it shows is read again from the device control, the
// current model and the setlist player at every rebuild.
class PresetEditor : public QWidget {
    Q_OBJECT
public:
    // The column of the filling layout is at least this high where the page allows.
    static constexpr int expandMinHeight = 592;

    explicit PresetEditor(QWidget* parent = nullptr);
    ~PresetEditor() override;

    NuxDevice* device() const { return _device; }
    EditorLayoutMode layoutMode() const {
        return _builtLayout ? _builtLayout->first : EditorLayoutMode::expand;
    }

    void undo();
    void redo();
    void compare();
    void savePresetToDevice();
    SavePresetDialog* savePresetAs();

    RoundedIconButton* undoButton() const { return _undo; }
    RoundedIconButton* redoButton() const { return _redo; }
    QToolButton* compareButton() const { return _compare; }
    AmpLinkNotice* linkNotice() const { return _linkNotice; }
    RoundedIconButton* saveToDeviceButton() const { return _saveToDevice; }
    RoundedIconButton* saveAsPresetButton() const { return _saveAs; }
    ChannelSelector* channelSelector() const { return _channels; }
    QScrollArea* scrollArea() const { return _scroll; }
    TrackEventsBlockInfo* trackEventsBlock() const { return _block; }

public Q_SLOTS:
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeContent();
    void onDeviceChanged();
    void listenToDevice(NuxDevice* device);
    void listenToAutomation();
    void applyLayoutMode(EditorLayoutMode mode);
    void fitContent();
    // What the window's size decides: the layout mode, and whether sliders take vertical
    // drags.
    std::pair<EditorLayoutMode, bool> layoutFor(const QSize& window) const;
    void fitToSize();

    NuxDevice* _device = nullptr;
    QMetaObject::Connection _deviceListener;
    // The layout mode and slider drags the page was last built for.
    std::optional<std::pair<EditorLayoutMode, bool>> _builtLayout;
    QScrollArea* _scroll;
    QWidget* _content;
    RoundedIconButton* _undo;
    RoundedIconButton* _redo;
    QToolButton* _compare;
    RoundedIconButton* _saveToDevice;
    RoundedIconButton* _saveAs;
    ChannelSelector* _channels;
    AmpLinkNotice* _linkNotice;
    TrackEventsBlockInfo* _block = nullptr;
    void* _automation = nullptr;
    int _automationListener = 0;
    bool _rebuilding = false;
};
