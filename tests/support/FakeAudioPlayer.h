#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "audio/AudioPlayer.h"
#include "utilities/Scheduler.h"

class FakeAudioPlayerFactory;

// An audio player that plays in virtual time: while playing, its position moves with
// Scheduler::instance() (a VirtualScheduler in tests) at its speed, and positionChanged
// fires every period. It records what it was asked to do.
class FakeAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // How one source behaves when opened.
    struct Source {
        // Negative: a stream whose length is not known.
        qint64 durationUs = 180'000'000;
        // Loading takes this long; -1 hangs until finishLoading().
        qint64 loadDelayMs = 0;
        // Loading fails with this text when set.
        QString failText;
        // Where it really ends, when that is not its stated length (a stream whose
        // length is an estimate); negative: at its stated length.
        qint64 playsUs = -1;
        // False: a web source whose server takes no range requests. Seeks and speed
        // changes are refused (recorded in refusedSeeks), as the real player refuses them.
        bool seekable = true;
    };

    explicit FakeAudioPlayer(FakeAudioPlayerFactory* factory = nullptr);
    ~FakeAudioPlayer() override;

    void setSource(const QString& uri, const QString& tag, StatusCallback done) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(qint64 positionUs) override;
    bool canSeek() const override { return _seekable; }
    void setSpeed(double factor) override;
    void setPitch(double factor) override { pitch = factor; }
    void setLoopOne(bool on) override { loopOne = on; }
    void setVolume(double gain) override { volume = gain; }
    void setPositionPeriod(int periodMs) override;
    qint64 position() const override;
    std::optional<qint64> duration() const override { return _duration; }
    bool playing() const override { return _playing; }
    ProcessingState processingState() const override { return _state; }
    void dispose() override;

    // ---- test knobs
    // The source the next setSource opens when set; else the factory's entry for the uri,
    // else the factory's default.
    std::optional<Source> source;
    // After each seek while playing, this many periodic reports still carry positions
    // that go on from the old place, as a real pipeline does until the new segment
    // plays.
    int staleTicksAfterSeek = 0;
    // Completes a loading scripted to hang.
    void finishLoading(bool ok = true);

    // ---- what was asked
    QString uri;
    QString tag;
    double speed = 1.0;
    double pitch = 1.0;
    double volume = 1.0;
    bool loopOne = false;
    int periodMs = 0;
    bool disposed = false;
    int playCalls = 0;
    int pauseCalls = 0;
    int stopCalls = 0;
    std::vector<qint64> seeks;
    std::vector<qint64> refusedSeeks;

private:
    friend class FakeAudioPlayerFactory;
    void setState(ProcessingState s);
    void setPlaying(bool p);
    void rebase();
    void restartClock();
    void onTick();
    void report(qint64 pos);
    qint64 computed() const;

    FakeAudioPlayerFactory* _factory = nullptr;
    ProcessingState _state = ProcessingState::idle;
    bool _playing = false;
    bool _seekable = true;
    std::optional<qint64> _duration;
    std::optional<qint64> _end;
    qint64 _basePos = 0;
    qint64 _baseMs = 0;
    qint64 _lastReported = -1;
    // Stale reports still to come, with the old place they go on from.
    int _staleLeft = 0;
    qint64 _staleBase = 0;
    qint64 _staleBaseMs = 0;
    StatusCallback _pendingDone;
    Source _loading;
    TimerHandle _loadTimer;
    TimerHandle _clock;
};

// Installed for its lifetime as the factory of AudioPlayer::create(): every player it
// makes is a FakeAudioPlayer, listed in `players` while alive.
class FakeAudioPlayerFactory {
public:
    FakeAudioPlayerFactory();
    ~FakeAudioPlayerFactory();
    FakeAudioPlayerFactory(const FakeAudioPlayerFactory&) = delete;
    FakeAudioPlayerFactory& operator=(const FakeAudioPlayerFactory&) = delete;

    // Sources by uri; others get defaultSource.
    std::map<QString, FakeAudioPlayer::Source> sources;
    FakeAudioPlayer::Source defaultSource;
    int staleTicksAfterSeek = 0;

    std::vector<FakeAudioPlayer*> players;  // alive, in creation order
    int created = 0;
    FakeAudioPlayer* last() const { return players.empty() ? nullptr : players.back(); }

private:
    friend class FakeAudioPlayer;
    void forget(FakeAudioPlayer* p);
};
