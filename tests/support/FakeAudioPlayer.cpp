/*
 * Stands in for an audio player without producing sound: the position is worked out as a base
 * position plus scheduler time since that base, scaled by speed. Setting a source starts a
 * simulated load, whose finish makes the player ready; a periodic clock then reports positions
 * until the end completes or loops playback. Whatever changes the rate or the playing state must
 * first fold elapsed time into the base. The factory installs itself as the maker of players and
 * keeps non-owning pointers to them, so whichever side dies first unlinks itself from the other.
 */
#include "support/FakeAudioPlayer.h"

#include <algorithm>

FakeAudioPlayer::FakeAudioPlayer(FakeAudioPlayerFactory* factory) : _factory(factory) {
    // Copied once, so changing the factory's value later does not affect players already created.
    if (_factory) staleTicksAfterSeek = _factory->staleTicksAfterSeek;
}

FakeAudioPlayer::~FakeAudioPlayer() {
    _loadTimer.cancel();
    _clock.cancel();
    if (_factory) _factory->forget(this);
}

void FakeAudioPlayer::setSource(const QString& u, const QString& t, StatusCallback done) {
    if (disposed) return;
    uri = u;
    tag = t;
    _loadTimer.cancel();
    _pendingDone = std::move(done);
    _loading = Source{};
    // The player's own source wins over the factory's entry for the URI, and that over the factory
    // default.
    if (source) {
        _loading = *source;
    } else if (_factory) {
        auto it = _factory->sources.find(u);
        _loading = it != _factory->sources.end() ? it->second : _factory->defaultSource;
    }
    _duration.reset();
    _end.reset();
    _basePos = 0;
    _baseMs = Scheduler::instance().nowMs();
    _lastReported = -1;
    setState(ProcessingState::loading);
    // With a negative delay no timer starts, and the player stays loading until finishLoading() is
    // called.
    if (_loading.loadDelayMs >= 0)
        _loadTimer =
            Scheduler::instance().singleShot(_loading.loadDelayMs, [this] { finishLoading(true); });
}

void FakeAudioPlayer::finishLoading(bool ok) {
    _loadTimer.cancel();
    // Moved out before any signal or callback runs, so a setSource() made from one keeps its own
    // callback.
    auto done = std::move(_pendingDone);
    _pendingDone = nullptr;
    if (!ok || !_loading.failText.isEmpty()) {
        setState(ProcessingState::idle);
        if (done)
            done(Status::failure(_loading.failText.isEmpty() ? QStringLiteral("load failed")
                                                             : _loading.failText));
        return;
    }
    if (_loading.durationUs >= 0) {
        _duration = _loading.durationUs;
        Q_EMIT durationChanged(*_duration);
    }
    // The real end may differ from the announced duration: 10 s announced with playsUs at 8 s
    // completes at 8 s. If both are negative there is no end.
    _end = _loading.playsUs >= 0 ? std::optional<qint64>(_loading.playsUs) : _duration;
    if (_seekable != _loading.seekable) {
        _seekable = _loading.seekable;
        // A speed asked for before could not reach the tempo.
        if (!_seekable) speed = 1.0;
        Q_EMIT seekableChanged(_seekable);
    }
    // Restarting the base here keeps load time out of the position when play() came before the
    // load finished.
    _baseMs = Scheduler::instance().nowMs();
    setState(ProcessingState::ready);
    report(_basePos);
    restartClock();
    if (done) done(Status::success());
}

void FakeAudioPlayer::play() {
    if (disposed) return;
    ++playCalls;
    if (_state == ProcessingState::idle && _duration) setState(ProcessingState::ready);
    // Must precede setPlaying(true), or the time spent paused would count as played.
    rebase();
    setPlaying(true);
    restartClock();
}

void FakeAudioPlayer::pause() {
    if (disposed) return;
    ++pauseCalls;
    rebase();
    setPlaying(false);
    _staleLeft = 0;
    restartClock();
}

void FakeAudioPlayer::stop() {
    if (disposed) return;
    ++stopCalls;
    rebase();
    setPlaying(false);
    _staleLeft = 0;
    restartClock();
    setState(ProcessingState::idle);
}

void FakeAudioPlayer::seek(qint64 positionUs) {
    if (disposed) return;
    if (!_seekable) {
        refusedSeeks.push_back(positionUs);
        return;
    }
    seeks.push_back(positionUs);
    const qint64 nowMs = Scheduler::instance().nowMs();
    // Imitates late position reports. Seeking from 2 s to 10 s with two stale ticks, a 200 ms
    // period and speed 1 reports 2.2 s, 2.4 s, then 10.6 s, while position() gives the new place
    // at once.
    if (_playing && _state == ProcessingState::ready && staleTicksAfterSeek > 0) {
        _staleLeft = staleTicksAfterSeek;
        _staleBase = computed();
        _staleBaseMs = nowMs;
    } else {
        _staleLeft = 0;
    }
    qint64 target = std::max<qint64>(0, positionUs);
    if (_end) target = std::min(target, *_end);
    _basePos = target;
    _baseMs = nowMs;
    if (_state == ProcessingState::completed) setState(ProcessingState::ready);
    if (_staleLeft == 0) report(_basePos);
    restartClock();
}

void FakeAudioPlayer::setSpeed(double factor) {
    if (!_seekable) return;
    // Time already elapsed is fixed at the old speed: 2 s at 1.0, then 1 s at 2.0, gives 4 s.
    rebase();
    speed = factor;
}

void FakeAudioPlayer::setPositionPeriod(int ms) {
    periodMs = ms;
    restartClock();
}

qint64 FakeAudioPlayer::computed() const {
    qint64 pos = _basePos;
    if (_playing && _state == ProcessingState::ready) {
        const qint64 elapsedMs = Scheduler::instance().nowMs() - _baseMs;
        pos += qint64(double(elapsedMs) * 1000.0 * speed);
    }
    return pos;
}

qint64 FakeAudioPlayer::position() const {
    const qint64 pos = computed();
    return _end ? std::min(pos, *_end) : pos;
}

void FakeAudioPlayer::dispose() {
    if (disposed) return;
    disposed = true;
    _loadTimer.cancel();
    _clock.cancel();
    // A load still pending is dropped without its callback being called, and no state signals are
    // sent.
    _pendingDone = nullptr;
    _playing = false;
    _state = ProcessingState::idle;
}

void FakeAudioPlayer::rebase() {
    _basePos = position();
    _baseMs = Scheduler::instance().nowMs();
}

void FakeAudioPlayer::restartClock() {
    _clock.cancel();
    if (disposed || !_playing || _state != ProcessingState::ready) return;
    // Without a period the clock still runs, silently, so the end is still reached.
    const qint64 period = periodMs > 0 ? periodMs : 5;
    _clock = Scheduler::instance().periodic(period, [this] { onTick(); });
}

void FakeAudioPlayer::onTick() {
    qint64 pos = computed();
    if (_end && pos >= *_end) {
        if (loopOne) {
            // Overshoot carries into the next pass: 3.2 s with a 3 s end becomes 0.2 s. The check
            // avoids a modulo by zero.
            _basePos = *_end > 0 ? pos % *_end : 0;
            _baseMs = Scheduler::instance().nowMs();
            pos = _basePos;
        } else {
            _basePos = *_end;
            _baseMs = Scheduler::instance().nowMs();
            _staleLeft = 0;
            const size_t seeksBefore = seeks.size();
            report(*_end);
            // A listener that seeks on the last position starts a new pass.
            if (seeks.size() != seeksBefore || disposed) return;
            _clock.cancel();
            setState(ProcessingState::completed);
            return;
        }
    }
    if (periodMs <= 0) return;
    if (_staleLeft > 0) {
        --_staleLeft;
        const qint64 elapsedMs = Scheduler::instance().nowMs() - _staleBaseMs;
        qint64 stale = _staleBase + qint64(double(elapsedMs) * 1000.0 * speed);
        report(_end ? std::min(stale, *_end) : stale);
        return;
    }
    report(pos);
}

void FakeAudioPlayer::report(qint64 pos) {
    // Repeated positions are suppressed; setSource() resets the memory to -1 so a new source can
    // report 0.
    if (pos == _lastReported) return;
    _lastReported = pos;
    Q_EMIT positionChanged(pos);
}

void FakeAudioPlayer::setState(ProcessingState s) {
    if (_state == s) return;
    _state = s;
    Q_EMIT processingStateChanged(s);
}

void FakeAudioPlayer::setPlaying(bool p) {
    if (_playing == p) return;
    _playing = p;
    Q_EMIT playingChanged(p);
}

FakeAudioPlayerFactory::FakeAudioPlayerFactory() {
    AudioPlayer::setFactory([this]() -> std::unique_ptr<AudioPlayer> {
        auto p = std::make_unique<FakeAudioPlayer>(this);
        players.push_back(p.get());
        ++created;
        return p;
    });
}

FakeAudioPlayerFactory::~FakeAudioPlayerFactory() {
    AudioPlayer::setFactory(nullptr);
    // Players may outlive the factory, and their destructors would otherwise call forget() on a
    // dead object.
    for (auto* p : players) p->_factory = nullptr;
}

void FakeAudioPlayerFactory::forget(FakeAudioPlayer* p) {
    players.erase(std::remove(players.begin(), players.end(), p), players.end());
}
