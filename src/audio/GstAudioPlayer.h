#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/AudioPlayer.h"
#include "utilities/Scheduler.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

// The player on GStreamer: a playbin whose audio filter changes the tempo
// (scaletempo, driven by the rate of a seek, so positions stay in track time) and then
// the pitch (the pitch element, its tempo left alone). Bus messages are handled on the
// event loop; positions are polled there at the chosen period.
class GstAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // Where the sound goes. Tests and benchmarks render into a fake sink, unsynchronised,
    // so the pipeline runs as fast as it can; with `capture` the rendered samples are
    // kept (mono 32-bit float, at the source's rate), as a device would have played them.
    struct Output {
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

    GstAudioPlayer();
    explicit GstAudioPlayer(Output output);
    ~GstAudioPlayer() override;

    void setSource(const QString& uri, const QString& tag, StatusCallback done) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(qint64 positionUs) override;
    void setSpeed(double factor) override;
    void setPitch(double factor) override;
    void setLoopOne(bool on) override { _loopOne = on; }
    void setVolume(double gain) override;
    void setPositionPeriod(int periodMs) override;
    qint64 position() const override;
    std::optional<qint64> duration() const override { return _duration; }
    bool playing() const override { return _playing; }
    ProcessingState processingState() const override { return _state; }
    void dispose() override;

    // GStreamer is initialised once per process; false (with the reason printed) when
    // it cannot be.
    static bool ensureGstreamer();

    // True once GStreamer has been started (on a worker, see setSource).
    static bool gstreamerReady();

    // Told once (until an output opens again) when no audio device could be opened and
    // the system's automatic choice plays into a silent sink.
    static QString noOutputText();
    // Tests: in device mode the pipeline renders into an element of this factory
    // instead of the system's automatic choice (empty: the automatic choice again).
    static void setDeviceSinkForTests(const QString& factory);

    // What the bus handler on streaming threads holds to reach the player.
    struct Link;

private:
    void teardown();
    static void startGstreamer(std::function<void()> then);
    bool buildPipeline(QString* error);
    Q_INVOKABLE void drainBus();
    void handleMessage(GstMessage* msg);
    void onPrerolled();
    void checkOutput();
    void failLoading(const QString& error);
    void applyPlayState();
    void doSeek(qint64 positionUs, double rate);
    void queryDuration();
    void restartTicks();
    void onTick();
    qint64 tickPosition();
    // newSegment: a seek or a new source, where positions may go back.
    void forgetAnchor(bool newSegment);
    void report(qint64 pos);
    void setState(ProcessingState s);
    void setPlaying(bool p);

    Output _output;
    GstElement* _pipeline = nullptr;
    GstElement* _pitch = nullptr;
    GstBus* _bus = nullptr;
    QString _tag;
    StatusCallback _pendingDone;
    bool _prerolled = false;
    bool _playing = false;
    bool _loopOne = false;
    bool _disposed = false;
    bool _buffering = false;
    ProcessingState _state = ProcessingState::idle;
    std::optional<qint64> _duration;
    std::optional<qint64> _pendingSeek;
    double _speed = 1.0;
    double _pitchFactor = 1.0;
    double _volume = 1.0;
    int _periodMs = 0;
    qint64 _lastReported = -1;
    quint64 _seekCount = 0;
    // Where the last seek went, kept until the pipeline reports its own position.
    std::optional<qint64> _seekTarget;
    // The last position asked of the pipeline and when (monotonic microseconds), and
    // whether the one before agreed with the clock; ticks move on from it in between.
    static constexpr qint64 kRequeryUs = 25'000;
    qint64 _anchorPos = -1;
    qint64 _anchorAtUs = 0;
    bool _anchorSteady = false;
    qint64 _tickFloor = -1;
    TimerHandle _ticks;
    Link* _link = nullptr;
    // Counts opens, so one waiting for GStreamer to start is dropped by a later one.
    quint64 _openGeneration = 0;
};
