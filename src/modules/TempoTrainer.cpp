#include "modules/TempoTrainer.h"

#include <cmath>

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/SharedPrefs.h"

namespace {

const char* const kTempoMin = "trainerTempoMin";
const char* const kTempoMax = "trainerTempoMax";
const char* const kStep = "trainerStep";
const char* const kChangeMode = "trainerChangeMode";
const char* const kChangeUnits = "trainerChangeUnits";

TempoTrainer* g_instance = nullptr;

NuxDevice& currentModel() {
    return NuxDeviceControl::instance().device();
}

}  // namespace

TempoTrainer& TempoTrainer::instance() {
    if (!g_instance) g_instance = new TempoTrainer();
    return *g_instance;
}

void TempoTrainer::resetForTests() {
    delete g_instance;
    g_instance = nullptr;
}

TempoTrainer::TempoTrainer() : _nextStepTime(Scheduler::instance().nowMs()) {
    loadConfig();
    // A trainer left running would go on stepping an amplifier that is gone, or the
    // drums of a model it was never started on.
    auto& control = NuxDeviceControl::instance();
    QObject::connect(&control, &NuxDeviceControl::connectStatus, &_context,
                     [this](DeviceConnectionState state) {
                         if (state == DeviceConnectionState::disconnected) halt();
                     });
    QObject::connect(&control, &NuxDeviceControl::changed, &_context, [this] {
        if (_enable && &currentModel() != _model) halt();
    });
}

TempoTrainer::~TempoTrainer() {
    _timer.cancel();
}

namespace {

// A value the panel's sliders cannot set counts as absent: 0 units would arm a 0 ms step
// forever, and a step of 0 would never change the tempo.
qint64 intWithin(const char* key, qint64 low, qint64 high, qint64 fallback) {
    const qint64 v = SharedPrefs::instance().getInt(key, fallback);
    return v >= low && v <= high ? v : fallback;
}

}  // namespace

// A hand-edited preference of the wrong type, out of the panel's range, or a mode index
// that names no mode, counts as absent.
void TempoTrainer::loadConfig() {
    auto& prefs = SharedPrefs::instance();
    range.start = prefs.getDouble(kTempoMin, 80.0);
    range.end = prefs.getDouble(kTempoMax, 200.0);
    // Above a model's maximum is fine (the model clamps it); below the drums' lowest
    // tempo, or a range that runs backwards, is not.
    if (!std::isfinite(range.start) || !std::isfinite(range.end) || range.start < minTempo ||
        range.end > maxStoredTempo || range.start > range.end)
        range = {80.0, 200.0};
    step = int(intWithin(kStep, minStep, maxStep, 5));
    changeMode =
        intWithin(kChangeMode, 0, 1, 0) == 1 ? TempoChangeMode::time : TempoChangeMode::beat;
    changeUnits = int(intWithin(kChangeUnits, minChangeUnits, maxChangeUnits, 5));
}

void TempoTrainer::saveConfig() const {
    auto& prefs = SharedPrefs::instance();
    prefs.setDouble(kTempoMin, range.start);
    prefs.setDouble(kTempoMax, range.end);
    prefs.setInt(kStep, step);
    prefs.setInt(kChangeMode, int(changeMode));
    prefs.setInt(kChangeUnits, changeUnits);
}

void TempoTrainer::halt() {
    if (!_enable) return;
    _enable = false;
    ++_run;
    _stoppedByDrop = true;
    _timer.cancel();
    // Drums left on in the model would read as drums started elsewhere, and a panel that
    // follows them would start the trainer again with no amplifier to play them.
    if (_model) _model->setDrumsEnabled(false, false);
    NuxDeviceControl::instance().forceNotifyListeners();
}

void TempoTrainer::setEnable(bool on) {
    _stoppedByDrop = false;
    _enable = on;
    ++_run;
    _model = &currentModel();
    // The listeners hear of a start once its first tempo is in place, so what they show
    // (the Tempo slider, its typed-value dialog) is the range start, not the old tempo.
    if (on) {
        startTrainer();
    } else {
        _timer.cancel();
        // Drums already off (switched off by the press that stops us, or reported off by
        // the amplifier) are not switched off a second time.
        NuxDevice& model = currentModel();
        model.setDrumsEnabled(false, model.drumsEnabled());
    }
    NuxDeviceControl::instance().forceNotifyListeners();
}

void TempoTrainer::followDrums() {
    // Nothing starts by itself while the amplifier is away: drums stored as playing then
    // (a hotkey, a flag left from before the drop) reach no amplifier.
    const auto& control = NuxDeviceControl::instance();
    if (!control.isConnected() || !control.isConnectionComplete()) return;
    const bool drums = currentModel().drumsEnabled();
    if (_stoppedByDrop) {
        if (!drums) _stoppedByDrop = false;
        return;
    }
    if (drums != _enable) setEnable(drums);
}

// The drums on at the range start: one message where the protocol's tempo message
// carries the drums' switch too.
void TempoTrainer::startTrainer() {
    currentModel().startDrumsAt(range.start);
    setupTimer();
}

void TempoTrainer::setupTimer() {
    _timer.cancel();
    double interval = 0;
    if (changeMode == TempoChangeMode::beat) {
        const double tempo = currentModel().drumsTempo();
        // 59.9, not 60: the interval ends a little before that many beats, so the new
        // tempo is in place for the next beat.
        interval = tempo > 0 ? 59.9 / tempo * changeUnits * 1000 : 0;
    } else {
        interval = double(changeUnits) * 1000;
    }
    if (!std::isfinite(interval) || interval < 0) interval = 0;
    _stepIntervalMs = interval;
    const qint64 rounded = qint64(std::round(interval));
    _nextStepTime = Scheduler::instance().nowMs() + rounded;
    _timer = Scheduler::instance().singleShot(rounded, [this] { onTimerStep(); });
}

void TempoTrainer::onTimerStep() {
    const quint64 run = _run;
    double tempo = currentModel().drumsTempo() + step;
    if (tempo > range.end) tempo = range.end;
    currentModel().setDrumsTempo(tempo, true);
    NuxDeviceControl::instance().forceNotifyListeners();
    // A listener told of this step may have stopped the trainer (a Stop, the drums seen
    // off, a drop), or stopped and started it, which armed its own step: either way this
    // step arms nothing more.
    if (!_enable || run != _run) return;
    setupTimer();
}

double TempoTrainer::getTimerCountdown() const {
    if (!_enable || _stepIntervalMs <= 0) return 0;
    const qint64 left = _nextStepTime - Scheduler::instance().nowMs();
    return double(left) / _stepIntervalMs;
}
