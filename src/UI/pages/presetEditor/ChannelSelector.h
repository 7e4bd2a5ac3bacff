#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "UI/theme/LayoutMode.h"
#include "UI/widgets/common/LongPress.h"

class EffectSelector;
class NuxDevice;
class Preset;
class QMenu;
class QToolButton;

// One channel button: a circle (filled while the channel is active) in the selected
// channel's colour, or grey for the others, with the channel's name. A long press toggles
// whether the channel is active.
class ChannelButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qint64 longPressMs = LongPress::ms;

    ChannelButton(int channel, QWidget* parent = nullptr);
    int channel() const { return _channel; }
    void setup(const QString& name, bool active, bool selected, const QColor& color,
               bool namedByDevice);
    bool isActiveChannel() const { return _active; }
    QColor color() const { return _color; }

Q_SIGNALS:
    void longPressed(int channel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int _channel;
    QString _name;
    bool _active = false;
    bool _namedByDevice = false;
    QColor _color;
    LongPress _press;
};

// The upper block of the Editor tab: the QR menu, one button per channel and the channel's
// "Active" toggle, over the effect selector of the selected channel.
class ChannelSelector : public QWidget {
    Q_OBJECT
public:
    // The QR menu's entries, by the number the menu reports.
    enum QrAction { scanQR = 1, importQRImage = 2, shareQR = 3 };
    // What a chosen QR entry does; set by the QR exchange (nothing happens until then).
    using QrActionHandler =
        std::function<void(QrAction action, NuxDevice& device, QWidget* context)>;
    static void setQrActionHandler(QrActionHandler handler);

    explicit ChannelSelector(QWidget* parent = nullptr);

    void setup(NuxDevice* device, EditorLayoutMode mode, bool verticalDrag);

    // What the menu does with a chosen entry.
    void qrPopupSelection(int value);
    void selectChannel(int channel);

    // Buttons per row for the channel area's width.
    static int buttonsPerRow(int channels, int width);

    int channelButtonCount() const { return int(_buttons.size()); }
    ChannelButton* channelButton(int channel) const;
    QToolButton* qrButton() const { return _qr; }
    QMenu* qrMenu() const { return _qrMenu; }
    QAbstractButton* activeToggle() const { return _active; }
    EffectSelector* effectSelector() const { return _effects; }
    QWidget* channelArea() const { return _channelArea; }

Q_SIGNALS:
    // A QR entry was chosen (after the handler, if any, ran).
    void qrActionSelected(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChannelButtons();

    NuxDevice* _device = nullptr;
    EditorLayoutMode _mode = EditorLayoutMode::expand;
    QToolButton* _qr;
    QMenu* _qrMenu;
    QWidget* _channelArea;
    std::vector<ChannelButton*> _buttons;
    QAbstractButton* _active;
    EffectSelector* _effects;
};
