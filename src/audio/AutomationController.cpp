#include "audio/AutomationController.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "audio/SourceResolver.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"
#include "utilities/Uuid.h"

QString abRepeatStateName(ABRepeatState s) {
    switch (s) {
        case ABRepeatState::off:
            return QStringLiteral("ABRepeatState.off");
        case ABRepeatState::addedA:
            return QStringLiteral("ABRepeatState.addedA");
        case ABRepeatState::addedB:
            return QStringLiteral("ABRepeatState.addedB");
    }
    return {};
}

AutomationController::AutomationController(JamTrackPtr t, QObject* parent)
    : QObject(parent),
      automation(t->automation),
      track(std::move(t)),
      _player(AudioPlayer::create()) {}

AutomationController::~AutomationController() {
    dispose();
}

// ---- opening -------------------------------------------------------------------------

void AutomationController::setAudioFile(const QString& p, int divider, StatusCallback done) {
    path = p;
    _pendingOpen = std::move(done);
    QPointer<AutomationController> self(this);
    SourceResolver::openSource(
        p,
        [self](const QString& address, StatusCallback opened) {
            if (!self || self->_disposed) return;
            self->resolvedUrl = address;
            self->_player->setSource(address, uuidV4(), std::move(opened));
        },
        [self, divider](const Result<QString>& opened) {
            if (!self || self->_disposed) return;
            if (!opened.ok()) {
                self->finishOpen(Status::failure(opened.error));
                return;
            }
            self->startFollowing(divider);
            self->finishOpen(Status::success());
        });
}

void AutomationController::finishOpen(const Status& s) {
    if (!s.ok()) {
        debugPrint(QStringLiteral("Could not open track: ") + s.error);
        fail(s.error);
    }
    auto done = std::move(_pendingOpen);
    _pendingOpen = nullptr;
    if (done) done(s);
}

void AutomationController::fail(const QString& reason) {
    _failure = QStringLiteral("\u201C%1\u201D cannot be played: %2").arg(track->name, reason);
    // A play asked for while it was loading is not going to happen.
    _player->pause();
    Q_EMIT failed(_failure);
}

void AutomationController::startFollowing(int divider) {
    latency = NuxDeviceControl::instance().isConnected()
                  ? SharedPrefs::instance().getInt(QStringLiteral("audioLatency"), 0)
                  : 0;
    setSpeed(track->speed);
    setPitch(track->pitch);
    _ticksPerWake = 1;
    _player->setPositionPeriod(kTickMs);
    _connections.push_back(
        connect(_player.get(), &AudioPlayer::positionChanged, this, &AutomationController::tick));
    _connections.push_back(connect(_player.get(), &AudioPlayer::processingStateChanged, this,
                                   &AutomationController::onPlayerState));
    _connections.push_back(
        connect(_player.get(), &AudioPlayer::errorOccurred, this, [this](const QString& error) {
            if (!_disposed) fail(error);
        }));
    _connections.push_back(
        connect(_player.get(), &AudioPlayer::seekableChanged, this, [this](bool seekable) {
            if (_disposed) return;
            if (!seekable) {
                _playSpeed = 1.0;
                _seekTarget.reset();
                _abArmed = false;
                abRepeatState = ABRepeatState::off;
            }
            wakeEvery(1);
            Q_EMIT seekableChanged(seekable);
        }));
    _following = true;
    tickDivider = divider > 1 ? divider : 1;
}

// ---- the tick ------------------------------------------------------------------------

void AutomationController::startSeekGuard(qint64 targetUs) {
    _seekTarget = targetUs;
    _seekAtMs = Scheduler::instance().nowMs();
}

// The events are followed from this place on, as after a jump: the preset in force here
// is sent, and before the first loop point the repeats are counted again.
void AutomationController::takeUpFrom(qint64 atUs) {
    _endHandled = false;
    _heldPreset.reset();
    // Every tick counts again until the next wake is planned from here.
    wakeEvery(1);
    updateActiveEvent(atUs);
    if (const auto ab = abRepeatRangeMs()) _abArmed = atUs / 1000 < ab->second;
    if (!useLoopPoints() || track->loopTimes <= 0) return;
    for (const auto& e : automation.events) {
        if (e->type != AutomationEventType::loop) continue;
        if (atUs / 1000 < e->time) loopCounter = 0;
        break;
    }
}

void AutomationController::wakeEvery(qint64 ticks) {
    ticks = std::max<qint64>(1, ticks);
    if (ticks == _ticksPerWake || !_following) return;
    _ticksPerWake = ticks;
    _player->setPositionPeriod(int(ticks * kTickMs));
}

// The ticks from this one to the first tick of the grid of kTickMs at or past this much
// track time: a wake there reaches it on the very tick every tick would have reached it
// on, in one wake. Where the clock lets it fall just short, single ticks take over.
qint64 AutomationController::ticksUntil(qint64 trackMs) const {
    const double ticks = double(trackMs) / _playSpeed / double(kTickMs);
    if (!(ticks > 1.0)) return 1;
    // A speed's rounding must not push a whole tick past the one that reaches it.
    return qint64(std::ceil(ticks - 1e-9));
}

// Between the events nothing needs the position but the thinned stream, so the player
// is asked to wake only at the grid points where something is due: the next report of
// the stream, the next event, the track's end. Times on the grid stay the ones every
// tick would have given.
void AutomationController::planNextWake(qint64 p) {
    if (_disposed || !_following) return;
    if (_seekTarget) {
        wakeEvery(1);
        return;
    }
    const qint64 pMs = p / 1000;
    // The counter is the next tick's already: the stream's next report is this many
    // ticks from this one.
    qint64 ticks = (tickDivider - tickCounter % tickDivider) % tickDivider + 1;
    const auto& list = automation.events;
    if (currentEventIndex >= 0 && currentEventIndex < int(list.size())) {
        const AutomationEvent& e = *list[size_t(currentEventIndex)];
        const qint64 dueMs =
            e.type == AutomationEventType::loop ? e.time : e.time + latencyTrackMs();
        ticks = std::min(ticks, ticksUntil(dueMs - pMs));
        // A loop point behind a preset that waits out the latency is due at its own time.
        for (size_t k = size_t(currentEventIndex) + 1; k < list.size() && list[k]->time < dueMs;
             ++k) {
            if (list[k]->type != AutomationEventType::loop) continue;
            ticks = std::min(ticks, ticksUntil(list[k]->time - pMs));
            break;
        }
    }
    if (const auto ab = abRepeatRangeMs(); ab && _abArmed)
        ticks = std::min(ticks, ticksUntil(ab->second - pMs));
    if (_heldPreset) ticks = std::min(ticks, ticksUntil(_heldUntilMs - pMs));
    // The stream's end is reported on a tick too: a wake there sees it at once.
    const auto duration = _player->duration();
    if (duration) ticks = std::min(ticks, ticksUntil(*duration / 1000 - pMs));
    wakeEvery(ticks);
}

bool AutomationController::staleAfterSeek(qint64 p) {
    if (!_seekTarget) return false;
    const qint64 elapsedMs = Scheduler::instance().nowMs() - _seekAtMs;
    if (elapsedMs > kSeekSettleMs) {
        _seekTarget.reset();
        return false;
    }
    // The new segment starts at the target and moves on at most at the playing speed.
    const double rate =
        std::max(1.0, _player->processingState() == ProcessingState::idle ? 1.0 : _playSpeed);
    const qint64 lowest = *_seekTarget - 1000;
    const qint64 highest = *_seekTarget + qint64(double(elapsedMs + 2 * kTickMs) * 1000.0 * rate);
    if (p < lowest || p > highest) return true;
    _seekTarget.reset();
    return false;
}

void AutomationController::tick(qint64 p) {
    if (_disposed || _seeking || staleAfterSeek(p)) return;
    followPosition(p);
    planNextWake(p);
}

void AutomationController::followPosition(qint64 p) {
    // A wake stands for the ticks it let pass: the counter becomes this tick's own.
    tickCounter += _ticksPerWake - 1;
    if (tickCounter % tickDivider == 0) Q_EMIT positionChanged(p);
    ++tickCounter;

    // The track ends where the stream does (the player completes), never on a length
    // alone: a stream's stated length can be an estimate it plays past.
    const qint64 pMs = p / 1000;
    if (followABRepeat(pMs)) return;
    sendHeldPreset(pMs);
    if (currentEventIndex < 0 || currentEventIndex >= int(automation.events.size())) return;
    const int index = currentEventIndex;
    const AutomationEventPtr e = automation.events[size_t(index)];
    if (e->type == AutomationEventType::loop) {
        if (pMs < e->time) return;
        ++currentEventIndex;
        // A jump back sets the index for the pass it starts.
        if (loopsActive()) executeEvent(index, *e);
        return;
    }
    const qint64 lat = latencyTrackMs();
    if (pMs - lat < e->time) {
        jumpOverWaitingPreset(pMs);
        return;
    }
    // A late tick (a busy machine held the event loop or the player) can find several
    // preset events due at once. Sent one per tick, each would cut the one before on its
    // way to the amplifier; like a seek, only the preset in force now is sent, whole. A
    // loop event among them still has its own tick.
    const auto& list = automation.events;
    int last = index;
    while (last + 1 < int(list.size()) &&
           list[size_t(last) + 1]->type == AutomationEventType::preset &&
           pMs - lat >= list[size_t(last) + 1]->time)
        ++last;
    if (last != index)
        debugPrint(QStringLiteral("Automation %1 ms late: %2 preset events passed at once")
                       .arg(pMs - lat - e->time)
                       .arg(last - index + 1));
    currentEventIndex = last + 1;
    // What is due now is later than what waited for the jump's latency.
    _heldPreset.reset();
    executeEvent(last, *list[size_t(last)]);
}

// The preset in force where a jump landed goes out once the sound before the jump has
// reached the room: sent at the jump, it would cut off the end of the section just left.
void AutomationController::sendHeldPreset(qint64 pMs) {
    if (!_heldPreset || pMs < _heldUntilMs) return;
    const AutomationEventPtr held = std::move(_heldPreset);
    _heldPreset.reset();
    applyPreset(*held);
}

// A preset event waits out the latency after its time, a loop point does not: a loop end
// whose time has come jumps back even while a preset just before it still waits (that
// preset belongs to a part of the track the jump leaves unplayed). True when it jumped.
bool AutomationController::jumpOverWaitingPreset(qint64 pMs) {
    if (!loopsActive()) return false;
    const auto& list = automation.events;
    for (size_t k = size_t(currentEventIndex) + 1; k < list.size() && list[k]->time <= pMs; ++k) {
        if (list[k]->type != AutomationEventType::loop || !jumpsBack(int(k))) continue;
        executeEvent(int(k), *list[k]);
        return true;
    }
    return false;
}

// The A-B repeat jumps back from B to A as long as it runs; a seek past B plays on. True
// when it jumped.
bool AutomationController::followABRepeat(qint64 pMs) {
    const auto ab = abRepeatRangeMs();
    if (!ab || !_abArmed || pMs < ab->second) return false;
    _abArmed = false;
    if (ab->second - ab->first < kMinLoopMs) return false;
    jumpTo(ab->first * 1000);
    return true;
}

void AutomationController::onPlayerState(ProcessingState s) {
    Q_EMIT playerStateChanged(s);
    if (s != ProcessingState::completed || _disposed || _endHandled) return;
    handleTrackEnd();
}

// True when the tick must end here (the whole track repeats from its start).
bool AutomationController::handleTrackEnd() {
    _endHandled = true;
    // The end of a track whose loop was passed by (a fast forward, an A-B repeat across
    // its end) is where that loop's end is met: it goes round as long as it has repeats
    // left, rather than stopping a track that shows it loops.
    if (loopsActive()) {
        const auto& list = automation.events;
        for (int i = int(list.size()) - 1; i >= 0; --i) {
            if (list[size_t(i)]->type != AutomationEventType::loop) continue;
            if (!jumpsBack(i)) break;
            executeEvent(i, *list[size_t(i)]);
            return true;
        }
    }
    const bool complete = loopDisabled || !track->loopEnable || useLoopPoints() ||
                          !_player->canSeek() || abRepeatState != ABRepeatState::off ||
                          (track->loopTimes != 0 && loopCounter >= track->loopTimes);
    if (complete) {
        auto cb = std::move(onComplete);
        onComplete = nullptr;
        if (cb) cb();
        return false;
    }
    if (track->loopTimes > 0) ++loopCounter;
    jumpTo(0);
    return true;
}

// ---- events --------------------------------------------------------------------------

void AutomationController::executeEvent(int index, const AutomationEvent& e) {
    if (e.type == AutomationEventType::preset) {
        applyPreset(e);
        return;
    }
    if (!jumpsBack(index)) return;
    const qint64 fromMs = automation.events[size_t(loopStartFor(index))]->time;
    jumpTo(fromMs * 1000);
    // What is due after the loop's start comes in its turn; the preset in force at the
    // start (one at it or just before it included) waits for the jump to reach the room.
    currentEventIndex = firstEventAfter(fromMs);
    ++loopCounter;
}

// The loop point before this one (the loop's start), or -1 for the first.
int AutomationController::loopStartFor(int index) const {
    for (int i = std::min(index, int(automation.events.size())) - 1; i >= 0; --i)
        if (automation.events[size_t(i)]->type == AutomationEventType::loop) return i;
    return -1;
}

// Whether reaching the loop point at index jumps back to its loop's start now.
bool AutomationController::jumpsBack(int index) const {
    const int start = loopStartFor(index);
    if (start < 0) return false;
    if (automation.events[size_t(index)]->time - automation.events[size_t(start)]->time <
        kMinLoopMs)
        return false;
    const qint64 times = track->loopTimes;
    return times == 0 || (times > 0 && loopCounter < times);
}

// The index of the first event later than ms; the list's length when there is none.
int AutomationController::firstEventAfter(qint64 ms) const {
    const auto& list = automation.events;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->time > ms) return int(i);
    return int(list.size());
}

void AutomationController::applyPreset(const AutomationEvent& e) {
    if (presetChangesBypassed) return;
    debugPrint(QStringLiteral("Changing preset ") + e.name());
    if (!e.preset) return;
    NuxDevice& device = NuxDeviceControl::instance().device();
    if (e.preset->productId().isEmpty() || e.preset->productId() != device.presetClass()) {
        tellOfOtherModel(e.preset->productId(), device);
        return;
    }
    device.presetFromJson(e.preset->map(),
                          e.cabOverride ? std::optional<double>(e.cabLevel) : std::nullopt, true);
}

// Once for the open track: its presets change nothing on this amplifier, and the user
// should not have to guess why.
void AutomationController::tellOfOtherModel(const QString& productId, const NuxDevice& current) {
    if (_toldOtherModel) return;
    _toldOtherModel = true;
    const NuxDevice* owner = productId.isEmpty()
                                 ? nullptr
                                 : NuxDeviceControl::instance().getDeviceFromPresetClass(productId);
    const QString other = owner && !owner->productName().isEmpty()
                              ? QStringLiteral("the ") + owner->productName()
                              : QStringLiteral("another amplifier");
    const QString text =
        QStringLiteral(
            "\u201C%1\u201D has presets for %2, which the %3 cannot load: they are "
            "not sent.")
            .arg(track->name, other, current.productName());
    debugPrint(text);
    UserNotices::instance().post(text, UserNotices::Kind::Warning);
}

void AutomationController::updateActiveEvent(qint64 atUs) {
    if (!_player->playing()) return;
    const auto& list = automation.events;
    const qint64 atMs = atUs / 1000;
    // A jump of the engine's own is heard from its landing place once the sound before
    // it has reached the room: the preset in force at that place (one due within the
    // latency before it included) is the one heard there, and it waits out the latency.
    // Any other move is taken as the room hears the track: the latency behind.
    const size_t index = size_t(firstEventAfter(_jumping ? atMs : atMs - latencyTrackMs()));
    currentEventIndex = int(index);
    AutomationEventPtr active = automation.initialEvent;
    for (size_t i = index; i-- > 0;) {
        if (list[i]->type == AutomationEventType::preset) {
            active = list[i];
            break;
        }
    }
    if (!active) return;
    if (_jumping && latency > 0) {
        _heldPreset = active;
        _heldUntilMs = atMs + latencyTrackMs();
        return;
    }
    applyPreset(*active);
}

// ---- transport -----------------------------------------------------------------------

void AutomationController::play() {
    if (_disposed || !_failure.isEmpty()) return;
    if (_player->processingState() == ProcessingState::completed && !_player->canSeek()) {
        reopenFromStart(true);
        return;
    }
    if (_player->processingState() == ProcessingState::completed) {
        startSeekGuard(0);
        _seeking = true;
        _player->seek(0);
        _seeking = false;
    }
    // The track starts where the player stands, and the engine takes it up from there as
    // after a seek, but without seeking the player: that would flush what it holds and
    // start its pipeline over for nothing.
    const qint64 at = _player->position();
    _player->play();
    takeUpFrom(at);
}

void AutomationController::playPause() {
    if (_disposed) return;
    if (!_player->playing() || _player->processingState() == ProcessingState::completed)
        play();
    else
        _player->pause();
}

void AutomationController::stop() {
    if (_disposed) return;
    if (_player->playing()) _player->stop();
}

void AutomationController::seek(qint64 d) {
    if (_disposed) return;
    if (!_player->canSeek()) {
        // The player says why (once); the events go on from where the track really is,
        // and nothing is sent for a place it did not go to.
        _player->seek(d);
        return;
    }
    d = std::max<qint64>(0, d);
    startSeekGuard(d);
    takeUpFrom(d);
    // A player may report the new place from inside its seek; the event index is set
    // already, and the next tick takes it from there.
    _seeking = true;
    _player->seek(d);
    _seeking = false;
}

// A jump of the engine's own (a loop going round), not a seek of the user's: the sound
// goes on from the new place without a break.
void AutomationController::jumpTo(qint64 atUs) {
    _jumping = true;
    seek(atUs);
    _jumping = false;
}

void AutomationController::rewind() {
    loopCounter = 0;
    if (!_player->canSeek()) {
        reopenFromStart(_player->playing());
        return;
    }
    seek(0);
}

// A track that cannot seek goes back to its start the one way it really can: it is
// opened again. Playing, it takes its events up from the start once it plays.
void AutomationController::reopenFromStart(bool thenPlay) {
    if (_disposed || !_following || resolvedUrl.isEmpty()) return;
    _endHandled = false;
    _heldPreset.reset();
    _player->pause();
    currentEventIndex = 0;
    QPointer<AutomationController> self(this);
    _player->setSource(resolvedUrl, uuidV4(), [self, thenPlay](const Status& s) {
        if (!self || self->_disposed) return;
        if (!s.ok()) {
            self->fail(s.error);
            return;
        }
        if (thenPlay) self->play();
    });
}

QString AutomationController::seekOffReason() const {
    if (_player->canSeek()) return {};
    return QStringLiteral(
        "its server sends it only whole, from the start, so it cannot loop, repeat A-B, "
        "seek or change speed");
}

void AutomationController::dispose() {
    if (_disposed) return;
    _disposed = true;
    for (auto& c : _connections) disconnect(c);
    _connections.clear();
    _following = false;
    if (_player->playing()) _player->stop();
    _player->dispose();
    onComplete = nullptr;
    // An open still under way ends here, so whoever waits on it goes on.
    if (_pendingOpen) finishOpen(Status::failure(QStringLiteral("The track was closed")));
    Q_EMIT positionStreamClosed();
}

void AutomationController::setSpeed(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) return;
    // The track plays on at the speed it has: the latency is reckoned at that one.
    if (!_player->canSeek()) {
        debugPrint(QStringLiteral("Speed not changed: ") + seekOffReason());
        return;
    }
    _player->setSpeed(factor);
    _playSpeed = factor;
    wakeEvery(1);
}

void AutomationController::setPitch(qint64 semitones) {
    _player->setPitch(std::pow(2.0, double(semitones) / 12.0));
}

void AutomationController::setGain(double gain) {
    _gainTarget = gain / 10.0;
}

// ---- loop settings -------------------------------------------------------------------

// Loop points are a pair: a track stored with the switch on and no pair (an older file)
// loops as a whole, as its loop shows.
bool AutomationController::useLoopPoints() const {
    if (!track->useLoopPoints) return false;
    const auto n =
        std::count_if(automation.events.begin(), automation.events.end(),
                      [](const auto& e) { return e->type == AutomationEventType::loop; });
    return n == 2;
}

// While the A-B repeat runs, the track's own loops wait.
bool AutomationController::loopsActive() const {
    return !loopDisabled && track->loopEnable && useLoopPoints() &&
           abRepeatState == ABRepeatState::off && _player->canSeek();
}

std::optional<std::pair<qint64, qint64>> AutomationController::abRepeatRangeMs() const {
    if (abRepeatState != ABRepeatState::addedB) return std::nullopt;
    return std::make_pair(std::min(_abPointA, _abPointB), std::max(_abPointA, _abPointB));
}

bool AutomationController::presetChangeEventsAvailable() const {
    if (presetChangesBypassed) return false;
    return std::any_of(automation.events.begin(), automation.events.end(),
                       [](const auto& e) { return e->type == AutomationEventType::preset; });
}

void AutomationController::setLoopEnable(bool on) {
    track->loopEnable = on;
    loopCounter = 0;
}

void AutomationController::setUseLoopPoints(bool on) {
    track->useLoopPoints = on;
    loopCounter = 0;
}

void AutomationController::setLoopTimes(qint64 times) {
    track->loopTimes = times;
    if (loopCounter > times) loopCounter = times;
}

// ---- editing -------------------------------------------------------------------------

AutomationEventPtr AutomationController::addEvent(qint64 timeMs, AutomationEventType type) {
    auto e = std::make_shared<AutomationEvent>(timeMs, type);
    automation.events.push_back(e);
    selectedEvent = e;
    sortEvents();
    return e;
}

AutomationEventPtr AutomationController::addEventFromOther(const AutomationEvent& other,
                                                           qint64 timeMs) {
    auto e = std::make_shared<AutomationEvent>(timeMs, other.type);
    e->setPresetUuid(other.presetId);
    e->cabLevel = other.cabLevel;
    e->cabOverride = other.cabOverride;
    automation.events.push_back(e);
    selectedEvent = e;
    sortEvents();
    return e;
}

void AutomationController::removeEvent(const AutomationEventPtr& event) {
    auto it = std::find(automation.events.begin(), automation.events.end(), event);
    if (it == automation.events.end()) return;
    if (selectedEvent == event) selectedEvent.reset();
    automation.events.erase(it);
    sortEvents();
}

void AutomationController::sortEvents() {
    automation.sortEvents();
    updateActiveEvent(_player->position());
    // The next event may be sooner than the wake planned.
    wakeEvery(1);
}

void AutomationController::removeAllLoopEvents() {
    auto& list = automation.events;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& e) { return e->type == AutomationEventType::loop; }),
               list.end());
    if (selectedEvent && selectedEvent->type == AutomationEventType::loop) selectedEvent.reset();
}

std::vector<AutomationEventPtr> AutomationController::getLoopPoints() const {
    std::vector<AutomationEventPtr> out;
    for (const auto& e : automation.events)
        if (e->type == AutomationEventType::loop) out.push_back(e);
    return out;
}

bool AutomationController::hasLoopPoints() {
    const size_t n = getLoopPoints().size();
    if (n > 0 && n != 2) removeAllLoopEvents();
    return n == 2;
}

// The A-B repeat marks A, then B and loops between them endlessly, then ends; the
// track's own loop is back as it was, and nothing of the A-B repeat is stored.
void AutomationController::toggleABRepeat() {
    if (!_player->canSeek() && abRepeatState == ABRepeatState::off) {
        debugPrint(QStringLiteral("A-B repeat off: ") + seekOffReason());
        return;
    }
    const qint64 nowMs = _player->position() / 1000;
    switch (abRepeatState) {
        case ABRepeatState::off:
            _abPointA = nowMs;
            abRepeatState = ABRepeatState::addedA;
            break;
        case ABRepeatState::addedA:
            // Two presses this close make no loop (it would only stutter): the second
            // is taken for a bounce of the key, and B waits for the next one.
            if (std::abs(nowMs - _abPointA) < kMinLoopMs) {
                debugPrint(QStringLiteral("A-B repeat: B too close to A, ignored"));
                return;
            }
            _abPointB = nowMs;
            abRepeatState = ABRepeatState::addedB;
            seek(abRepeatRangeMs()->first * 1000);
            break;
        case ABRepeatState::addedB:
            abRepeatState = ABRepeatState::off;
            _abArmed = false;
            break;
    }
}
