#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "utilities/Async.h"

// What the player is doing with its source, apart from whether it is asked to play.
// A player that reached the end stays `playing` with the state `completed`.
enum class ProcessingState { idle, loading, buffering, ready, completed };

// One audio player: opens one source at a time, plays it with speed and pitch changes
// and reports its position at a chosen period. Positions and durations are in
// microseconds. Every signal is emitted on the event loop.
//
// Production players come from AudioPlayer::create(); tests install a factory that
// hands out fakes running in virtual time.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<AudioPlayer>()>;

    ~AudioPlayer() override = default;

    // Opens uri (file, http or https; an absolute path is taken as a file) and loads it;
    // tag names the source in debug lines. done runs once loading has ended: ok with the
    // state ready (the duration known when the source has one), or the error text with
    // the state idle. A later setSource replaces the source and the pending done is
    // never called.
    virtual void setSource(const QString& uri, const QString& tag, StatusCallback done) = 0;

    // Starts or resumes playback and returns at once; playback goes on until paused,
    // stopped or completed. Playing after stop() reloads the source at its position.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Pauses and lets go of the output; the position is kept and the state becomes idle.
    virtual void stop() = 0;
    // Moves to positionUs (clamped to the source). Returns at once; the positions
    // reported in the next moments may still be the old ones until the new segment
    // plays.
    virtual void seek(qint64 positionUs) = 0;
    // Whether the source can be moved through. A web source whose server takes no range
    // requests cannot: it plays through from the start, a seek is not made and neither
    // is a speed change (the tempo changes through a seek). seekableChanged tells when
    // this is learnt, which may be while loading.
    virtual bool canSeek() const { return true; }

    // Tempo factor (1.0 normal); the pitch stays.
    virtual void setSpeed(double factor) = 0;
    // Pitch factor (2.0 one octave up); the tempo stays.
    virtual void setPitch(double factor) = 0;
    // Repeats the one source endlessly instead of completing.
    virtual void setLoopOne(bool on) = 0;
    // Linear output gain (1.0 unchanged).
    virtual void setVolume(double gain) = 0;

    // Period of positionChanged while playing, in milliseconds (5 for the automation,
    // 1 for the latency calibration); 0 stops the periodic updates. Positions are also
    // reported at every load, seek and completion; a position equal to the one reported
    // last is never repeated.
    virtual void setPositionPeriod(int periodMs) = 0;

    virtual qint64 position() const = 0;
    virtual std::optional<qint64> duration() const = 0;
    virtual bool playing() const = 0;
    virtual ProcessingState processingState() const = 0;

    // Stops and releases everything; the player does nothing afterwards.
    virtual void dispose() = 0;

    // A new player: the production one (GStreamer) unless a test installed a factory.
    static std::unique_ptr<AudioPlayer> create();
    // Installs a factory for create(); nullptr returns to the production player.
    static void setFactory(Factory factory);

    // Text form of a state, e.g. "ProcessingState.ready".
    static QString stateName(ProcessingState state);

Q_SIGNALS:
    void positionChanged(qint64 positionUs);
    void playingChanged(bool playing);
    void processingStateChanged(ProcessingState state);
    void durationChanged(qint64 durationUs);
    void seekableChanged(bool seekable);
    // A failure while playing (the stream broke, the output went away).
    void errorOccurred(const QString& message);
};
