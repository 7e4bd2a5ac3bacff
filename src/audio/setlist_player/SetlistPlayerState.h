#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "audio/AutomationController.h"
#include "audio/models/Setlist.h"
#include "audio/setlist_player/PresetAutomationState.h"
#include "utilities/Async.h"

enum class PlayerState { idle, play, pause };
QString playerStateName(PlayerState s);

// The single player of the Jam Tracks tab: plays one setlist, one track at a time, each
// through its own AutomationController, and tells the screens about every change
// (changed()) and every play position (positionChanged()).
//
// Opening, closing and stepping tracks take a while; those operations run one after
// the other, never overlapping: a request made while one runs waits for it.
//
// It is also what the Editor and Presets tabs ask whether a playing track drives the
// amplifier's parameters: it installs itself as the PresetAutomationState while it lives.
class SetlistPlayerState : public QObject, public PresetAutomationState {
    Q_OBJECT
public:
    static constexpr int kTickDivider = 70;

    static SetlistPlayerState& instance();
    static void resetForTests();

    PlayerState state = PlayerState::idle;
    SetlistPtr setlist;
    int currentIndex = 0;
    qint64 positionUs = 0;
    bool sliderDragging = false;
    bool expanded = false;
    // A track is being opened (the first one can take seconds); the views show it.
    bool opening = false;
    // The open track's controller; after a close it stays until the next track opens.
    std::shared_ptr<AutomationController> automation;

    bool autoAdvance() const { return _autoAdvance; }
    qint64 pitch() const { return _pitch; }
    double speed() const { return _speed; }
    double gain() const { return _gain; }
    void setAutoAdvance(bool on);
    // Pitch, speed and gain go to the open track at once, for this playing only: the
    // track keeps its own values.
    void setPitch(qint64 semitones);
    void setSpeed(double factor);
    void setGain(double gain);

    qint64 getDuration() const;  // microseconds; 0 without a duration
    ABRepeatState abRepeat() const;
    // "MM:SS", minutes not capped at 59.
    static QString getMMSS(qint64 positionUs);

    void openTrack(int index, StatusCallback done = nullptr);
    void playPause(StatusCallback done = nullptr);
    void next(StatusCallback done = nullptr);
    void previous(StatusCallback done = nullptr);
    void play(StatusCallback done = nullptr);
    void stop(StatusCallback done = nullptr);
    void clear(StatusCallback done = nullptr);
    void closeTrack();

    void setPosition(qint64 ms);
    void setPositionUpdateMode(bool dragging);
    void toggleABRepeat();
    void toggleExpanded();
    void onTrackRemoved(const QString& trackUuid);

    // The jam-track hotkeys.
    void rewindBy5s() { setPosition(positionUs / 1000 - 5000); }
    void fastForwardBy5s() { setPosition(positionUs / 1000 + 5000); }

    // True while an operation runs or waits.
    bool busy() const { return _running || !_queue.empty(); }

    // ---- PresetAutomationState
    bool isPlaying() const override { return state == PlayerState::play; }
    bool hasAutomation() const override { return automation && !automation->disposed(); }
    bool presetChangeEventsAvailable() const override {
        return hasAutomation() && automation->presetChangeEventsAvailable();
    }
    void bypassPresetChanges() override;

Q_SIGNALS:
    void changed();
    void positionChanged(qint64 positionUs);

private:
    SetlistPlayerState();
    ~SetlistPlayerState() override;
    using Op = std::function<void(StatusCallback finished)>;
    void enqueue(Op op, StatusCallback done);
    void runNext();
    void notify() {
        Q_EMIT changed();
        notifyListeners();
    }

    void _openTrack(int index, StatusCallback done);
    // skipStep: 0 stops on a song that cannot be opened, -1 steps back past it.
    void openKeepingState(int index, int skipStep, StatusCallback finished);
    void openPlayableFrom(int index, int step, StatusCallback done);
    void endSet(StatusCallback done);
    void _onPosition(qint64 p);
    void _onTrackComplete(StatusCallback done);
    void doPlay(StatusCallback done);
    void doStop(StatusCallback done);
    bool needsOpen() const;
    bool hasItem(int index) const;

    bool _autoAdvance = true;
    qint64 _pitch = 0;
    double _speed = 1.0;
    double _gain = 0.0;

    struct Pending {
        Op op;
        StatusCallback done;
    };
    std::deque<Pending> _queue;
    bool _running = false;
};
