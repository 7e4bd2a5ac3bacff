#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "audio/AudioEngine.h"
#include "audio/AudioPlayer.h"

// The program's player: the audio module's GStreamer player behind the AudioPlayer
// interface. The module is loaded by the first player; without it every source fails
// to load with the reason, and the player does nothing else.
class GstAudioPlayer final : public AudioPlayer, private AudioEngineHost {
    Q_OBJECT
public:
    using Output = AudioOutput;

    GstAudioPlayer();
    explicit GstAudioPlayer(Output output);
    ~GstAudioPlayer() override;

    void setSource(const QString& uri, const QString& tag, StatusCallback done) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(qint64 positionUs) override;
    bool canSeek() const override;
    void setSpeed(double factor) override;
    void setPitch(double factor) override;
    void setLoopOne(bool on) override;
    void setVolume(double gain) override;
    void setPositionPeriod(int periodMs) override;
    qint64 position() const override;
    std::optional<qint64> duration() const override;
    bool playing() const override;
    ProcessingState processingState() const override;
    void dispose() override;

    // The audio module, loaded on the first call; nullptr when it cannot be, with
    // problem (when given) saying why.
    static AudioModule* module(QString* problem = nullptr);

    // GStreamer is initialised once per process; false (with the reason printed) when
    // it cannot be, the audio module missing included.
    static bool ensureGstreamer();

    // Told once (until an output opens again) when no audio device could be opened and
    // the system's automatic choice plays into a silent sink.
    static QString noOutputText();
    // Told when a track over the web cannot be moved through: its server sends it only
    // whole, from the start.
    static QString cannotSeekText();
    // Tests: in device mode the pipeline renders into an element of this factory
    // instead of the system's automatic choice (empty: the automatic choice again).
    static void setDeviceSinkForTests(const QString& factory);

private:
    void reportPosition(qint64 positionUs) override;
    void reportPlaying(bool playing) override;
    void reportState(ProcessingState state) override;
    void reportDuration(qint64 durationUs) override;
    void reportError(const QString& message) override;
    void reportNoOutput() override;
    void reportCannotSeek() override;
    void reportSeekable(bool seekable) override;
    std::function<void()> periodic(qint64 periodMs, std::function<void()> fn) override;

    std::unique_ptr<AudioEngine> _engine;
    // Why there is no engine.
    QString _problem;
};
