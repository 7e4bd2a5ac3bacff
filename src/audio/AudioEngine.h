#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/AudioPlayer.h"
#include "utilities/Async.h"

class WaveformDecoderChannel;

// Where a player's sound goes. Tests and benchmarks render into a fake sink,
// unsynchronised, so the pipeline runs as fast as it can; with `capture` the rendered
// samples are kept (mono 32-bit float, at the source's rate), as a device would have
// played them.
struct AudioOutput {
    enum class Kind { device, fakeSink };
    Kind kind = Kind::device;
    bool sync = true;
    struct Capture {
        std::mutex mutex;
        std::vector<float> samples;
        int rate = 0;
    };
    std::shared_ptr<Capture> capture;
};

// What a player of the audio module reports to the program, and asks of it. Everything
// is called on the event loop.
class AudioEngineHost {
public:
    virtual ~AudioEngineHost() = default;
    virtual void reportPosition(qint64 positionUs) = 0;
    virtual void reportPlaying(bool playing) = 0;
    virtual void reportState(ProcessingState state) = 0;
    virtual void reportDuration(qint64 durationUs) = 0;
    virtual void reportError(const QString& message) = 0;
    // No audio device could be opened: the user is to be told.
    virtual void reportNoOutput() = 0;
    // The source's server cannot seek: a seek asked of it was not made, and the user is
    // to be told (once per source).
    virtual void reportCannotSeek() = 0;
    // Whether the source can be moved through changed (learnt from its server's answer).
    virtual void reportSeekable(bool seekable) = 0;
    // Runs fn every periodMs on the program's scheduler; the returned function stops it.
    virtual std::function<void()> periodic(qint64 periodMs, std::function<void()> fn) = 0;
};

// A player of the audio module: AudioPlayer's operations, without the signals (the host
// is told instead). Sources come as URIs the program has already checked.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // address is what the caller gave, for messages; uri what is opened.
    virtual void setSource(const QString& address, const QString& uri, const QString& tag,
                           StatusCallback done) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 positionUs) = 0;
    virtual bool canSeek() const = 0;
    virtual void setSpeed(double factor) = 0;
    virtual void setPitch(double factor) = 0;
    virtual void setLoopOne(bool on) = 0;
    virtual void setVolume(double gain) = 0;
    virtual void setPositionPeriod(int periodMs) = 0;
    virtual qint64 position() const = 0;
    virtual std::optional<qint64> duration() const = 0;
    virtual bool playing() const = 0;
    virtual ProcessingState processingState() const = 0;
    virtual void dispose() = 0;
};

// The audio module: the player, the waveform decoder's native half and the output probe
// over GStreamer, loaded when the first of them is needed so that GStreamer and its
// libraries stay out of the program's start-up. The module has no link to the program:
// all it needs comes through these interfaces, which are header-only for that reason.
class AudioModule {
public:
    virtual ~AudioModule() = default;
    // Where the module's own lines go (set once, before anything else is asked).
    virtual void setLog(void (*log)(const QString& line)) = 0;
    virtual std::unique_ptr<AudioEngine> createPlayer(AudioEngineHost* host,
                                                      const AudioOutput& output) = 0;
    // Opens URIs the program has already checked.
    virtual std::unique_ptr<WaveformDecoderChannel> createWaveformChannel() = 0;
    // Starts GStreamer (once per process, blocking); false with the reason logged.
    virtual bool start() = 0;
    // Whether the system's device providers list an audio sink.
    virtual bool hasAudioSink() = 0;
    // Tests: device-mode players render into an element of this factory (empty: the
    // system's automatic choice again).
    virtual void setDeviceSinkForTests(const QString& factory) = 0;
};

#define TONEWELL_AUDIO_MODULE_ENTRY "tonewellAudioModule"
#define TONEWELL_AUDIO_MODULE_FILE "libtonewell_audio.so"
