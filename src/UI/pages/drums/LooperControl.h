#pragma once

#include <QWidget>
#include <functional>

#include "bluetooth/devices/features/LooperData.h"

class CircularButton;
class Looper;
class ModeControlRegular;
class ShownClock;
class ThickSlider;

// The looper panel of the Drums tab: record/play, stop, clear and undo/redo follow the
// state the amplifier reports (the record button blinks while recording, overdubbing or
// playing), with the record mode and the looper level. The amplifier does the looping.
class LooperControl : public QWidget {
    Q_OBJECT
public:
    // The current model must have a looper.
    LooperControl(std::function<void()> onStateChanged, bool compact, QWidget* parent = nullptr);
    ~LooperControl() override;

    static constexpr qint64 blinkMs = 400;
    // The buttons' inset for the room the button row has: the four circles fill a narrow
    // row edge to edge, and never grow past the usual inset.
    static int buttonInset(int rowWidth);

    // What the panel shows, worked out from the last report.
    QColor recordColor() const;
    char32_t recordIcon() const;
    bool stopEnabled() const;
    bool clearEnabled() const;
    QColor undoColor() const;
    char32_t undoIcon() const;
    bool undoEnabled() const;
    // Whether the record button is blinking on its clock: while recording, playing or
    // overdubbing, and only while the panel is shown.
    bool blinking() const;

    CircularButton* recordButton() const { return _record; }
    CircularButton* stopButton() const { return _stop; }
    CircularButton* clearButton() const { return _clear; }
    CircularButton* undoButton() const { return _undo; }
    ModeControlRegular* recordMode() const { return _mode; }
    ThickSlider* levelSlider() const { return _level; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onData(LooperData* data);
    void rebuild();

    std::function<void()> _onStateChanged;
    Looper* _looper;
    LooperData _fresh;
    LooperData* _data = &_fresh;
    ShownClock* _blinkClock = nullptr;
    bool _blinkOn = true;

    CircularButton* _record;
    CircularButton* _stop;
    CircularButton* _clear;
    CircularButton* _undo;
    ModeControlRegular* _mode;
    ThickSlider* _level;
};
