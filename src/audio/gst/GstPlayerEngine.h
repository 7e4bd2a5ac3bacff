#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "audio/AudioEngine.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;
typedef struct _GstPad GstPad;

// Lines of the audio module, through the program's debug output.
void gstLog(const QString& line);
void setGstLog(void (*log)(const QString&));
// GStreamer is initialised once per process; false (with the reason printed) when it
// cannot be.
bool ensureGstreamer();
// Links a new pad of a decoder to target's sink pad when it carries audio and the sink
// pad is free (a video or a second audio stream is left alone).
void linkAudioPad(GstPad* pad, GstElement* target);

// The player on GStreamer: a playbin whose audio filter changes the tempo
// (scaletempo, driven by the rate of a seek, so positions stay in track time) and then
// the pitch (the pitch element, its tempo left alone). Bus messages are handled on the
// event loop; positions are polled there at the chosen period.
class GstPlayerEngine final : public QObject, public AudioEngine {
    Q_OBJECT
public:
    using Output = AudioOutput;

    GstPlayerEngine(AudioEngineHost* host, Output output);
    ~GstPlayerEngine() override;

    void setSource(const QString& address, const QString& uri, const QString& tag,
                   StatusCallback done) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(qint64 positionUs) override;
    bool canSeek() const override { return !_noSeek; }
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

    // True once GStreamer has been started (on a worker, see setSource).
    static bool gstreamerReady();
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
    void probeDuration();
    // Measures a local MPEG audio file's length frame by frame (see MpegAudioFrames).
    void measureMpegLength();
    // The open's answer, once the preroll and the measurement have both ended.
    void finishOpen();
    // Reads whether the web server of the source takes range requests.
    void readHttpHeaders(GstMessage* msg);
    // False (telling the user once) when the source cannot seek.
    bool maySeek();
    // The server was found to take no range requests.
    void markNoSeek();
    void cancelProbe();
    void restartTicks();
    void cancelTicks();
    void onTick();
    qint64 tickPosition();
    // newSegment: a seek or a new source, where positions may go back.
    void forgetAnchor(bool newSegment);
    void report(qint64 pos);
    void setState(ProcessingState s);
    void setPlaying(bool p);

    AudioEngineHost* _host;
    Output _output;
    GstElement* _pipeline = nullptr;
    GstElement* _pitch = nullptr;
    GstBus* _bus = nullptr;
    QString _tag;
    QString _uri;
    QString _address;
    // The source's web server takes no range requests: nothing seeks it, and its
    // pipeline is told it cannot (a demuxer would ask for the end of the file).
    bool _noSeek = false;
    bool _cannotSeekTold = false;
    // The pipeline was built telling its demuxer it cannot seek.
    bool _pipelineNoSeek = false;
    // Set when the source goes: the length probe of a file that does not state it.
    std::shared_ptr<std::atomic<bool>> _probeCancel;
    StatusCallback _pendingDone;
    bool _prerolled = false;
    bool _playing = false;
    bool _loopOne = false;
    bool _disposed = false;
    bool _buffering = false;
    ProcessingState _state = ProcessingState::idle;
    std::optional<qint64> _duration;
    // The stream played past the length the pipeline gave: that was an estimate.
    bool _durationOutrun = false;
    // The length was measured from the file's frames: the pipeline's guesses are not taken.
    bool _durationMeasured = false;
    // A measurement is under way; the open is answered when it ends.
    bool _measuring = false;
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
    // The engine wakes where something is due, often 100 ms or more apart: asked every
    // 25 ms, each wake paid a query, most of what it cost. A synchronised pipeline's
    // position and the clock part by microseconds over this time; a stall shows at the
    // next query, and buffering and seeks drop the anchor at once.
    static constexpr qint64 kRequeryUs = 250'000;
    // A position past the length by more than this shows the length was an estimate; less
    // is the clock's drift at the end.
    static constexpr qint64 kOutrunUs = 250'000;
    qint64 _anchorPos = -1;
    qint64 _anchorAtUs = 0;
    bool _anchorSteady = false;
    qint64 _tickFloor = -1;
    std::function<void()> _stopTicks;
    Link* _link = nullptr;
    // Counts opens, so one waiting for GStreamer to start is dropped by a later one.
    quint64 _openGeneration = 0;
};
