/*
 * Puts the audio module's engine behind the AudioPlayer interface. Calls go down to _engine, and
 * what the engine reports comes back through the AudioEngineHost overrides, which turn it into Qt
 * signals or notices for the user. When the module cannot be loaded, _engine stays null: the
 * forwarding calls then do nothing, the getters give neutral answers, and setSource is where the
 * caller learns the reason kept in _problem.
 */
#include "audio/GstAudioPlayer.h"

#include "audio/PlayableAddress.h"
#include "platform/RuntimeModules.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"

// A failure is printed on every call, not only the first; problem is written only then, so a
// caller's text survives a success.
AudioModule* GstAudioPlayer::module(QString* problem) {
    QString why;
    AudioModule* m = RuntimeModules::entry<AudioModule>(QStringLiteral(TONEWELL_AUDIO_MODULE_FILE),
                                                        TONEWELL_AUDIO_MODULE_ENTRY,
                                                        QStringLiteral("Audio"), &why);
    if (m) {
        // Once: the module keeps it.
        static const bool logSet = (m->setLog(debugPrint), true);
        Q_UNUSED(logSet);
    } else {
        debugPrint(why);
        if (problem) *problem = why;
    }
    return m;
}

GstAudioPlayer::GstAudioPlayer() : GstAudioPlayer(Output()) {}

GstAudioPlayer::GstAudioPlayer(Output output) {
    if (AudioModule* m = module(&_problem)) _engine = m->createPlayer(this, output);
}

// reset() empties the pointer before it deletes the engine, so a slot that calls back into this
// player during those last reports finds no engine and gets the neutral answers.
GstAudioPlayer::~GstAudioPlayer() {
    // The engine reports while it goes; this player is still whole then.
    _engine.reset();
}

void GstAudioPlayer::setSource(const QString& address, const QString& tag, StatusCallback done) {
    // The queued call is tied to this player: if the player is destroyed before the next turn, the
    // call goes with it and done never runs.
    if (!_engine) {
        // Answered on a later turn, as a source that fails to load is: the caller may
        // still be wiring up what tells the user.
        if (done)
            QMetaObject::invokeMethod(
                this, [done = std::move(done), why = _problem] { done(Status::failure(why)); },
                Qt::QueuedConnection);
        return;
    }
    auto uri = playable_address::toUri(address);
    // Unlike a missing engine, a refused address is answered before setSource returns. The engine
    // gets no callback, so done hears of it once.
    if (!uri.ok()) {
        // What was open before is let go, as a new source always does.
        _engine->setSource(address, QString(), tag, nullptr);
        debugPrint(uri.error);
        if (done) done(Status::failure(uri.error));
        return;
    }
    _engine->setSource(address, *uri.value, tag, std::move(done));
}

void GstAudioPlayer::play() {
    if (_engine) _engine->play();
}

void GstAudioPlayer::pause() {
    if (_engine) _engine->pause();
}

void GstAudioPlayer::stop() {
    if (_engine) _engine->stop();
}

void GstAudioPlayer::seek(qint64 positionUs) {
    if (_engine) _engine->seek(positionUs);
}

// True without an engine, so that a missing module is not mistaken for a track whose server
// forbids seeking.
bool GstAudioPlayer::canSeek() const {
    return !_engine || _engine->canSeek();
}

void GstAudioPlayer::setSpeed(double factor) {
    if (_engine) _engine->setSpeed(factor);
}

void GstAudioPlayer::setPitch(double factor) {
    if (_engine) _engine->setPitch(factor);
}

void GstAudioPlayer::setLoopOne(bool on) {
    if (_engine) _engine->setLoopOne(on);
}

void GstAudioPlayer::setVolume(double gain) {
    if (_engine) _engine->setVolume(gain);
}

void GstAudioPlayer::setPositionPeriod(int periodMs) {
    if (_engine) _engine->setPositionPeriod(periodMs);
}

qint64 GstAudioPlayer::position() const {
    return _engine ? _engine->position() : 0;
}

std::optional<qint64> GstAudioPlayer::duration() const {
    return _engine ? _engine->duration() : std::nullopt;
}

bool GstAudioPlayer::playing() const {
    return _engine && _engine->playing();
}

ProcessingState GstAudioPlayer::processingState() const {
    return _engine ? _engine->processingState() : ProcessingState::idle;
}

// The engine object itself stays until the destructor, so later calls still reach it.
void GstAudioPlayer::dispose() {
    if (_engine) _engine->dispose();
}

// A missing module gives false before start() is called; module() has then printed why.
bool GstAudioPlayer::ensureGstreamer() {
    AudioModule* m = module();
    return m && m->start();
}

QString GstAudioPlayer::noOutputText() {
    return QStringLiteral("No audio output device could be opened. Tracks play without sound.");
}

QString GstAudioPlayer::cannotSeekText() {
    return QStringLiteral(
        "The server of this track does not allow seeking: it plays through from the start.");
}

void GstAudioPlayer::setDeviceSinkForTests(const QString& factory) {
    if (AudioModule* m = module()) m->setDeviceSinkForTests(factory);
}

// The signal goes out inside the engine's own call, so a directly connected slot runs before the
// engine continues.
void GstAudioPlayer::reportPosition(qint64 positionUs) {
    Q_EMIT positionChanged(positionUs);
}

void GstAudioPlayer::reportPlaying(bool playing) {
    Q_EMIT playingChanged(playing);
}

void GstAudioPlayer::reportState(ProcessingState state) {
    Q_EMIT processingStateChanged(state);
}

void GstAudioPlayer::reportDuration(qint64 durationUs) {
    Q_EMIT durationChanged(durationUs);
}

void GstAudioPlayer::reportError(const QString& message) {
    Q_EMIT errorOccurred(message);
}

void GstAudioPlayer::reportNoOutput() {
    UserNotices::instance().post(noOutputText(), UserNotices::Kind::Warning);
}

void GstAudioPlayer::reportCannotSeek() {
    UserNotices::instance().post(cannotSeekText(), UserNotices::Kind::Warning);
}

void GstAudioPlayer::reportSeekable(bool seekable) {
    Q_EMIT seekableChanged(seekable);
}

// The returned function holds the timer's handle, and calling it is how the engine stops the
// ticks.
std::function<void()> GstAudioPlayer::periodic(qint64 periodMs, std::function<void()> fn) {
    TimerHandle timer = Scheduler::instance().periodic(periodMs, std::move(fn));
    return [timer]() mutable { timer.cancel(); };
}

std::unique_ptr<AudioPlayer> createProductionAudioPlayer() {
    return std::make_unique<GstAudioPlayer>();
}
