#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "audio/AudioPlayer.h"
#include "audio/models/JamTrack.h"
#include "utilities/Async.h"

class NuxDevice;

enum class ABRepeatState { off = 0, addedA = 1, addedB = 2 };
QString abRepeatStateName(ABRepeatState s);

// The engine of one open track: owns the track's player, follows its position on a
// 5 ms grid and, at the stored times, loads presets into the amplifier, jumps back to
// loop points, repeats the whole track and runs the A-B repeat. It works on the
// library's own track and never saves it. The player wakes it only at the grid points
// where something is due, so a playing track costs what its events cost.
class AutomationController : public QObject {
    Q_OBJECT
public:
    // The player's position period while a track is open.
    static constexpr int kTickMs = 5;
    // Positions reported right after a seek may still be the old ones; they are ignored
    // until the new place is reported, or this long at most.
    static constexpr qint64 kSeekSettleMs = 300;
    // A loop shorter than this never jumps: it would only stutter.
    static constexpr qint64 kMinLoopMs = 50;

    explicit AutomationController(JamTrackPtr track, QObject* parent = nullptr);
    ~AutomationController() override;

    TrackAutomation& automation;
    const JamTrackPtr track;
    AudioPlayer& player() { return *_player; }

    int currentEventIndex = 0;
    qint64 tickCounter = 0;
    int tickDivider = 1;
    qint64 loopCounter = 0;
    bool loopDisabled = false;
    bool presetChangesBypassed = false;
    ABRepeatState abRepeatState = ABRepeatState::off;
    qint64 latency = 0;
    AutomationEventPtr selectedEvent;
    QString path;
    QString resolvedUrl;

    // Called once when the track ends without repeating, then cleared.
    std::function<void()> onComplete;

    // Resolves the path, loads it and starts following the player. On failure the
    // error is printed and passed on; nothing follows the player then.
    void setAudioFile(const QString& path, int divider, StatusCallback done);

    // Does nothing once the track has failed: a failure never looks like playing.
    void play();
    void playPause();
    void stop();
    void seek(qint64 positionUs);
    void rewind();
    // Stops following the player, stops and releases it; positionStreamClosed follows.
    void dispose();
    bool disposed() const { return _disposed; }

    void setSpeed(double factor);
    void setPitch(qint64 semitones);
    // The gain stays a target: it is not put into the audio path, so no stored value
    // can silence playback.
    void setGain(double gain);
    double gainTarget() const { return _gainTarget; }

    std::vector<AutomationEventPtr>& events() { return automation.events; }
    qint64 loopTimes() const { return track->loopTimes; }
    double speed() const { return track->speed; }
    qint64 pitch() const { return track->pitch; }
    // The track's own loop settings; the A-B repeat is apart from them.
    bool useLoopPoints() const;
    bool loopsActive() const;
    // The A-B repeat's range (earlier point first) while both points are set.
    std::optional<std::pair<qint64, qint64>> abRepeatRangeMs() const;
    bool playing() const { return _player->playing(); }
    // Whether the track can be moved through (see AudioPlayer::canSeek). Where it cannot,
    // loop points, the A-B repeat, the whole track's repeat, seeks and speed are off:
    // nothing is sent for a jump that does not happen. Skip to start opens it again.
    bool canSeek() const { return _player->canSeek(); }
    // Why they are off, as the user is told it; empty while the track can seek.
    QString seekOffReason() const;
    // The speed the track plays at now.
    double playSpeed() const { return _playSpeed; }
    ProcessingState playerState() const { return _player->processingState(); }
    bool presetChangeEventsAvailable() const;
    // Why the track cannot be played, as the user is told it; empty while it can.
    const QString& failure() const { return _failure; }

    void setSpeedValue(double v) { track->speed = v; }
    void setPitchValue(qint64 v) { track->pitch = v; }
    void setLoopEnable(bool on);
    void setUseLoopPoints(bool on);
    void setLoopTimes(qint64 times);

    AutomationEventPtr addEvent(qint64 timeMs, AutomationEventType type);
    AutomationEventPtr addEventFromOther(const AutomationEvent& other, qint64 timeMs);
    void removeEvent(const AutomationEventPtr& event);
    void sortEvents();
    void removeAllLoopEvents();
    std::vector<AutomationEventPtr> getLoopPoints() const;
    bool hasLoopPoints();
    void toggleABRepeat();
    void forceLoopDisable() { loopDisabled = true; }
    void bypassPresetChanges() { presetChangesBypassed = true; }

Q_SIGNALS:
    // Every tickDivider-th position of the 5 ms ticks.
    void positionChanged(qint64 positionUs);
    void positionStreamClosed();
    void playerStateChanged(ProcessingState state);
    // The track could not be opened, or the player stopped on an error; text is
    // failure().
    void failed(const QString& text);
    // Whether the track can seek was learnt (see canSeek).
    void seekableChanged(bool seekable);

private:
    void finishOpen(const Status& s);
    void fail(const QString& reason);
    void startFollowing(int divider);
    void tick(qint64 positionUs);
    void followPosition(qint64 positionUs);
    void planNextWake(qint64 positionUs);
    void wakeEvery(qint64 ticks);
    qint64 ticksUntil(qint64 trackMs) const;
    void onPlayerState(ProcessingState state);
    bool handleTrackEnd();
    void executeEvent(int index, const AutomationEvent& e);
    int loopStartFor(int index) const;
    bool jumpsBack(int index) const;
    bool jumpOverWaitingPreset(qint64 pMs);
    int firstEventAfter(qint64 ms) const;
    bool followABRepeat(qint64 pMs);
    void applyPreset(const AutomationEvent& e);
    void sendHeldPreset(qint64 pMs);
    void tellOfOtherModel(const QString& productId, const NuxDevice& current);
    void jumpTo(qint64 atUs);
    void reopenFromStart(bool thenPlay);
    // The latency is a delay of the room, in wall-clock time; the events are in track
    // time, which runs at the playing speed.
    qint64 latencyTrackMs() const { return std::llround(double(latency) * _playSpeed); }
    void updateActiveEvent(qint64 atUs);
    void takeUpFrom(qint64 atUs);
    void startSeekGuard(qint64 targetUs);
    bool staleAfterSeek(qint64 positionUs);

    std::unique_ptr<AudioPlayer> _player;
    StatusCallback _pendingOpen;
    QString _failure;
    double _gainTarget = 0.0;
    bool _disposed = false;
    bool _following = false;
    bool _seeking = false;
    // A loop end is jumping back to its start.
    bool _jumping = false;
    // Set when the track end of this pass was handled; a seek starts a new pass.
    bool _endHandled = false;
    // The 5 ms ticks one position report of the player stands for.
    qint64 _ticksPerWake = 1;
    // The A-B repeat is this play's practice loop: its points live here, never in the
    // track, whose own loop events and settings it leaves as they are.
    qint64 _abPointA = 0;
    qint64 _abPointB = 0;
    // The A-B range's end is still ahead in this pass.
    bool _abArmed = false;
    // The speed the player plays at (the full player may change it for this play only).
    double _playSpeed = 1.0;
    // The preset in force where a loop jumped to, waiting out the latency until this
    // track time.
    AutomationEventPtr _heldPreset;
    bool _toldOtherModel = false;
    qint64 _heldUntilMs = 0;
    std::optional<qint64> _seekTarget;
    qint64 _seekAtMs = 0;
    std::vector<QMetaObject::Connection> _connections;
};
