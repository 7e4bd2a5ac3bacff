#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "bluetooth/devices/DrumStyles.h"

class AmpLinkNotice;
class CircularButton;
class DrumStyleScrollPicker;
class LooperControl;
class ModeControlRegular;
class NuxDevice;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class TapButtons;
class TempoTrainerSheet;
class ThickSlider;

// The Drums tab's controls for the drum machine of the current model: style, start and
// stop, level, tempo (slider, steps and taps), tone on the models that have it, and the
// Regular, Trainer and Looper modes. Every control acts on the model, which stores the
// value and sends it while an amplifier is connected.
class DrumEditor : public QWidget {
    Q_OBJECT
public:
    enum class Mode { regular, trainer, looper };
    // The space around each card.
    static constexpr int cardMarginPortrait = 8;
    static constexpr int cardMarginLandscape = 6;
    // The space above and below the tempo buttons.
    static constexpr int tapMargin = 8;

    explicit DrumEditor(QWidget* parent = nullptr);
    ~DrumEditor() override;

    Mode mode() const { return _mode; }
    // The mode as the layout shows it: Regular shows as Trainer in landscape, and Looper
    // falls back to Regular on a model without a looper.
    Mode shownMode() const;
    bool isPortrait() const;
    bool isCompact() const;

    // The parts a test or a hotkey reaches.
    ThickSlider* levelSlider() const { return _level; }
    ThickSlider* tempoSlider() const { return _tempo; }
    TapButtons* tapButtons() const { return _tap; }
    QAbstractButton* playButton() const { return _play; }
    DrumStyleScrollPicker* stylePicker() const { return _style; }
    ModeControlRegular* modeControl() const { return _modeControl; }
    // The landscape heading of a model without a looper, in place of the mode control.
    QLabel* trainerTitle() const { return _trainerTitle; }
    const QList<ThickSlider*>& toneSliders() const { return _tone; }
    TempoTrainerSheet* trainerSheet() const { return _trainer; }
    LooperControl* looperControl() const { return _looper; }
    CircularButton* eqButton() const { return _eq; }
    AmpLinkNotice* linkNotice() const { return _link; }

    // What a committed style choice does: the style, then the tempo sent again as two
    // changes so the amplifier plays the new style at the tempo shown.
    static void applyStyle(NuxDevice& device, int style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Shape {
        bool portrait = true;
        bool compact = false;
        Mode shown = Mode::regular;
        NuxDevice* device = nullptr;
        bool operator==(const Shape&) const = default;
    };
    Shape currentShape() const;
    void onStateChanged();
    void rebuild();
    void build(const Shape& shape);
    void buildPortrait(QBoxLayout* into, const Shape& shape);
    void buildLandscape(QBoxLayout* into, const Shape& shape);
    void refresh();
    // The amplifier is connected and its link complete: the drums can be set.
    bool linked() const;
    void togglePlay();
    void modifyTempo(double delta);
    void setTempo(double bpm);
    void setMode(Mode mode);
    ModeControlRegular* createModeControl(const Shape& shape, QWidget* parent);
    void addCommonControls(QWidget* card, QBoxLayout* column, const Shape& shape);
    ThickSlider* createTempoSlider(QWidget* parent, const Shape& shape);
    bool looperBusy() const;
    bool tempoControlsEnabled() const;
    bool trainerEnabled() const;

    Mode _mode = Mode::regular;
    DrumStyles _drumStyles;
    Shape _shape;
    bool _built = false;
    QPointer<QWidget> _window;

    QWidget* _content = nullptr;
    ThickSlider* _level = nullptr;
    ThickSlider* _tempo = nullptr;
    TapButtons* _tap = nullptr;
    QAbstractButton* _play = nullptr;
    DrumStyleScrollPicker* _style = nullptr;
    ModeControlRegular* _modeControl = nullptr;
    QList<ThickSlider*> _tone;
    TempoTrainerSheet* _trainer = nullptr;
    QLabel* _trainerTitle = nullptr;
    LooperControl* _looper = nullptr;
    CircularButton* _eq = nullptr;
    AmpLinkNotice* _link = nullptr;
};
