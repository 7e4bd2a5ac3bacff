#pragma once

#include <QWidget>

#include "utilities/Scheduler.h"

class CircularButton;
class ModeControlRegular;
class QLabel;
class ShownClock;
class ThickRangeSlider;
class ThickSlider;
class TrainerCountdownRing;

// The tempo trainer's controls in the Drums tab: the tempo range, beats or seconds, how
// often and by how much the tempo rises, and the start/stop button inside a ring that
// counts down to the next step. The trainer itself runs on without the panel.
class TempoTrainerSheet : public QWidget {
    Q_OBJECT
public:
    // followDrums: drums started or stopped elsewhere start or stop the trainer.
    TempoTrainerSheet(bool compact, bool followDrums, bool enabled, QWidget* parent = nullptr);
    ~TempoTrainerSheet() override;

    // The pause between switching the drums off and starting them with the trainer.
    static constexpr qint64 restartDelayMs = 50;

    void setSheetEnabled(bool enabled);

    ThickRangeSlider* rangeSlider() const { return _range; }
    ModeControlRegular* modeControl() const { return _mode; }
    ThickSlider* unitsSlider() const { return _units; }
    ThickSlider* stepSlider() const { return _step; }
    CircularButton* startButton() const { return _start; }
    QLabel* modeTitle() const { return _modeTitle; }
    QString tempoText() const;
    // Whether the countdown ring is being redrawn on its clock.
    bool ringAnimating() const;

private:
    void onPress();
    void updateBpm();
    void rebuild();

    bool _compact;
    bool _followDrums;
    bool _enabled;
    ShownClock* _ringClock = nullptr;
    TimerHandle _restart;

    ThickRangeSlider* _range;
    ModeControlRegular* _mode;
    QLabel* _modeTitle = nullptr;
    ThickSlider* _units;
    ThickSlider* _step;
    CircularButton* _start;
    TrainerCountdownRing* _ring;
    QLabel* _tempo;
};
