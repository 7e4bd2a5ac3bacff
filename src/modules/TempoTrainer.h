#pragma once

#include <QObject>
#include <QtGlobal>

#include "platform/SettingsEnums.h"
#include "utilities/Scheduler.h"
#include "utilities/SliderRangeValues.h"

class NuxDevice;

// Speeds the amplifier's drum machine up step by step for practice: started, it switches
// the drums on at the range start, then every few beats or seconds raises the tempo by
// the step until the range end, where it stays until stopped. It has no listeners of its
// own; it tells the device control's listeners of every change.
class TempoTrainer {
public:
    static TempoTrainer& instance();
    // Stops a running trainer and drops the instance; the next instance() reads the
    // preferences in effect then. Tests only.
    static void resetForTests();

    bool enable() const { return _enable; }
    // Starts (drums on at the range start) or stops (drums off) the trainer.
    void setEnable(bool on);

    // The rule of a panel that follows the drums: drums started elsewhere (the Drums tab,
    // a hotkey) start the trainer at the range start, drums stopped elsewhere stop it.
    // A trainer that a lost link stopped is the exception: the drums the amplifier
    // reports playing when it comes back are what it plays, not a start, so the trainer
    // stays stopped until it is started by hand or the drums are seen off on a link that
    // is set up.
    void followDrums();

    // The part of the current interval still to run: about 1 just after a step, 0 at the
    // next one and while stopped.
    double getTimerCountdown() const;

    void saveConfig() const;

    // The bounds of the panel's controls; stored values outside them read as defaults.
    static constexpr double minTempo = 40.0;
    static constexpr double maxStoredTempo = 1000.0;
    static constexpr int minStep = 1, maxStep = 20;
    static constexpr int minChangeUnits = 2, maxChangeUnits = 100;

    SliderRangeValues range;
    int step = 5;
    TempoChangeMode changeMode = TempoChangeMode::beat;
    int changeUnits = 5;

    // The length of the interval armed last, before it was made whole.
    double stepIntervalMs() const { return _stepIntervalMs; }

    TempoTrainer(const TempoTrainer&) = delete;
    TempoTrainer& operator=(const TempoTrainer&) = delete;

private:
    TempoTrainer();
    ~TempoTrainer();
    void loadConfig();
    void startTrainer();
    void setupTimer();
    void onTimerStep();
    // Stops without touching the drums: the amplifier they ran on is gone.
    void halt();

    // Ties the trainer's connections to the device control to its own lifetime.
    QObject _context;
    NuxDevice* _model = nullptr;

    TimerHandle _timer;
    bool _enable = false;
    bool _stoppedByDrop = false;
    // Counts starts and stops, so a step can tell it was overtaken while it ran.
    quint64 _run = 0;
    qint64 _nextStepTime = 0;
    double _stepIntervalMs = 0;
};
