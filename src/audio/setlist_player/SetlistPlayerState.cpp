#include "audio/setlist_player/SetlistPlayerState.h"

#include <QPointer>
#include <algorithm>

#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"

namespace {

SetlistPlayerState* g_player = nullptr;
const QString kClosed = QStringLiteral("The track was closed");

}  // namespace

QString playerStateName(PlayerState s) {
    switch (s) {
        case PlayerState::idle:
            return QStringLiteral("PlayerState.idle");
        case PlayerState::play:
            return QStringLiteral("PlayerState.play");
        case PlayerState::pause:
            return QStringLiteral("PlayerState.pause");
    }
    return {};
}

SetlistPlayerState& SetlistPlayerState::instance() {
    if (!g_player) g_player = new SetlistPlayerState();
    return *g_player;
}

void SetlistPlayerState::resetForTests() {
    // Held while it is disposed: ending an open under way lets go of the player's own
    // reference to it.
    if (auto open = g_player ? g_player->automation : nullptr) open->dispose();
    delete g_player;
    g_player = nullptr;
}

SetlistPlayerState::SetlistPlayerState() {
    _gain = SharedPrefs::instance().getDouble(QStringLiteral("jamTracksGain"), 0.0);
    PresetAutomationState::setInstance(this);
}

SetlistPlayerState::~SetlistPlayerState() {
    if (PresetAutomationState::instance() == this) PresetAutomationState::setInstance(nullptr);
}

void SetlistPlayerState::bypassPresetChanges() {
    if (automation) automation->bypassPresetChanges();
    notify();
}

// ---- one operation at a time ---------------------------------------------------------

void SetlistPlayerState::enqueue(Op op, StatusCallback done) {
    _queue.push_back({std::move(op), std::move(done)});
    if (!_running) runNext();
}

void SetlistPlayerState::runNext() {
    if (_running || _queue.empty()) return;
    Pending p = std::move(_queue.front());
    _queue.pop_front();
    _running = true;
    QPointer<SetlistPlayerState> self(this);
    p.op([self, done = std::move(p.done)](const Status& s) {
        if (!self) return;
        self->_running = false;
        if (done) done(s);
        if (self) self->runNext();
    });
}

// ---- values --------------------------------------------------------------------------

void SetlistPlayerState::setAutoAdvance(bool on) {
    _autoAdvance = on;
    notify();
}

void SetlistPlayerState::setPitch(qint64 semitones) {
    _pitch = semitones;
    if (automation) automation->setPitch(semitones);
    notify();
}

void SetlistPlayerState::setSpeed(double factor) {
    _speed = factor;
    if (automation && !automation->disposed()) {
        automation->setSpeed(factor);
        // What is shown is what plays: a track that cannot seek keeps its speed.
        if (!automation->canSeek()) _speed = automation->playSpeed();
    }
    notify();
}

void SetlistPlayerState::setGain(double gain) {
    _gain = gain;
    if (automation) automation->setGain(gain);
}

qint64 SetlistPlayerState::getDuration() const {
    if (!automation || automation->disposed()) return 0;
    return automation->player().duration().value_or(0);
}

ABRepeatState SetlistPlayerState::abRepeat() const {
    return automation ? automation->abRepeatState : ABRepeatState::off;
}

QString SetlistPlayerState::getMMSS(qint64 positionUs) {
    const qint64 total = std::max<qint64>(0, positionUs / 1'000'000);
    return QStringLiteral("%1:%2")
        .arg(total / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

bool SetlistPlayerState::hasItem(int index) const {
    return setlist && index >= 0 && index < int(setlist->items.size());
}

// A controller of another track (the setlist changed under it) or a closed one counts
// as none.
bool SetlistPlayerState::needsOpen() const {
    // One that failed is opened afresh: the next play tries the file again.
    if (!automation || automation->disposed() || !automation->failure().isEmpty()) return true;
    return !hasItem(currentIndex) ||
           setlist->items[size_t(currentIndex)].track != automation->track;
}

// ---- opening and closing -------------------------------------------------------------

void SetlistPlayerState::closeTrack() {
    if (automation) automation->dispose();
}

void SetlistPlayerState::_openTrack(int index, StatusCallback done) {
    if (!setlist) {
        if (done) done(Status::failure(QStringLiteral("No setlist")));
        return;
    }
    positionUs = 0;
    currentIndex = index;
    if (!hasItem(index)) {
        const QString error = QStringLiteral("No track at index %1").arg(index);
        debugPrint(error);
        state = PlayerState::idle;
        notify();
        if (done) done(Status::failure(error));
        return;
    }
    const JamTrackPtr track = setlist->items[size_t(index)].track;
    debugPrint(QStringLiteral("Opening track ") + track->name);
    debugPrint(QStringLiteral("Track path: ") + track->path);
    auto controller = std::make_shared<AutomationController>(track);
    automation = controller;
    QPointer<SetlistPlayerState> self(this);
    // A track that cannot be opened, or breaks off while playing, says why; the play
    // button goes back to play.
    connect(controller.get(), &AutomationController::failed, this, [self](const QString& text) {
        if (!self) return;
        UserNotices::instance().post(text, UserNotices::Kind::Error);
        if (self->state == PlayerState::play) self->state = PlayerState::pause;
        self->notify();
    });
    std::weak_ptr<AutomationController> weak = controller;
    opening = true;
    notify();
    controller->setAudioFile(track->path, kTickDivider, [self, weak, done](const Status& s) {
        auto c = weak.lock();
        if (!self) return;
        self->opening = false;
        if (!c) {
            if (done) done(Status::failure(kClosed));
            return;
        }
        if (!s.ok()) {
            // Nothing half-open stays behind: the next play opens the track afresh.
            c->dispose();
            if (self->automation == c) self->automation.reset();
            // This runs inside the controller's own player, which is let go on a later
            // turn, once it has returned.
            Scheduler::instance().singleShot(0, [c] {});
            self->state = PlayerState::idle;
            // The panel shows this track's values, not those of the track before.
            self->_pitch = c->pitch();
            self->_speed = c->track->speed;
            self->notify();
            if (done) done(s);
            return;
        }
        // The controller calls back from inside its position tick; the track change
        // runs on a later turn, as one more operation.
        c->onComplete = [self] {
            Scheduler::instance().singleShot(0, [self] {
                if (self)
                    self->enqueue([self](StatusCallback f) { self->_onTrackComplete(f); }, nullptr);
            });
        };
        connect(c.get(), &AutomationController::positionChanged, self.data(),
                &SetlistPlayerState::_onPosition);
        connect(c.get(), &AutomationController::seekableChanged, self.data(), [self, weak] {
            auto open = weak.lock();
            if (!self || !open || self->automation != open) return;
            self->_speed = open->playSpeed();
            self->notify();
        });
        c->setGain(self->_gain);
        // The track's own values, as far as its controller could apply them (a track that
        // cannot seek plays at its own speed).
        self->_pitch = c->pitch();
        self->_speed = c->playSpeed();
        self->notify();
        if (done) done(Status::success());
    });
}

void SetlistPlayerState::_onPosition(qint64 p) {
    if (!sliderDragging) positionUs = p;
    Q_EMIT positionChanged(p);
}

void SetlistPlayerState::_onTrackComplete(StatusCallback done) {
    closeTrack();
    if (!setlist) {
        notify();
        if (done) done(Status::success());
        return;
    }
    positionUs = 0;
    const int count = int(setlist->items.size());
    if (count == 0) {
        currentIndex = 0;
        state = PlayerState::idle;
        notify();
        if (done) done(Status::success());
        return;
    }
    QPointer<SetlistPlayerState> self(this);
    if (currentIndex < count - 1) {
        openPlayableFrom(currentIndex + 1, [self, done](const Status& s) {
            if (!self) return;
            if (!s.ok()) {
                // Nothing after it could be opened: the set ends as after its last track.
                if (self->setlist && !self->setlist->items.empty() && s.error != kClosed) {
                    self->endSet(done);
                    return;
                }
                if (done) done(s);
                return;
            }
            if (self->_autoAdvance) {
                self->doPlay([self, done](const Status& p) {
                    if (self) self->notify();
                    if (done) done(p);
                });
                return;
            }
            self->state = PlayerState::pause;
            self->notify();
            if (done) done(s);
        });
        return;
    }
    endSet(done);
}

// The set ends waiting on its first song, paused.
void SetlistPlayerState::endSet(StatusCallback done) {
    QPointer<SetlistPlayerState> self(this);
    _openTrack(0, [self, done](const Status& s) {
        if (!self) return;
        if (s.ok()) self->state = PlayerState::pause;
        self->notify();
        if (done) done(s);
    });
}

// A set plays on past a song that cannot be opened (a file deleted, one that is no audio
// at all): each such song has said why, and the next one is tried, up to the last.
void SetlistPlayerState::openPlayableFrom(int index, StatusCallback done) {
    QPointer<SetlistPlayerState> self(this);
    _openTrack(index, [self, index, done](const Status& s) {
        if (!self) return;
        if (s.ok() || s.error == kClosed || !self->hasItem(index + 1)) {
            if (done) done(s);
            return;
        }
        debugPrint(QStringLiteral("Skipping track %1: %2").arg(index).arg(s.error));
        self->openPlayableFrom(index + 1, done);
    });
}

// ---- transport -----------------------------------------------------------------------

void SetlistPlayerState::doPlay(StatusCallback done) {
    if (automation && !automation->disposed()) automation->play();
    state = PlayerState::play;
    notify();
    if (done) done(Status::success());
}

void SetlistPlayerState::doStop(StatusCallback done) {
    if (automation) automation->stop();
    state = PlayerState::idle;
    notify();
    if (done) done(Status::success());
}

void SetlistPlayerState::openTrack(int index, StatusCallback done) {
    enqueue(
        [this, index](StatusCallback finished) {
            currentIndex = index;
            closeTrack();
            QPointer<SetlistPlayerState> self(this);
            _openTrack(index, [self, finished](const Status& s) {
                if (!self) return;
                if (!s.ok()) {
                    finished(s);
                    return;
                }
                self->doPlay(finished);
            });
        },
        std::move(done));
}

void SetlistPlayerState::playPause(StatusCallback done) {
    enqueue(
        [this](StatusCallback finished) {
            if (!setlist) {
                finished(Status::success());
                return;
            }
            QPointer<SetlistPlayerState> self(this);
            auto toggle = [self, finished](const Status& s) {
                if (!self) return;
                if (!s.ok()) {
                    finished(s);
                    return;
                }
                self->automation->playPause();
                self->state = self->automation->playing() ? PlayerState::play : PlayerState::pause;
                debugPrint(playerStateName(self->state));
                self->notify();
                finished(Status::success());
            };
            if (needsOpen()) {
                closeTrack();
                _openTrack(currentIndex, toggle);
            } else {
                toggle(Status::success());
            }
        },
        std::move(done));
}

void SetlistPlayerState::next(StatusCallback done) {
    enqueue(
        [this](StatusCallback finished) {
            if (!setlist || currentIndex >= int(setlist->items.size()) - 1) {
                finished(Status::success());
                return;
            }
            closeTrack();
            ++currentIndex;
            openKeepingState(currentIndex, finished);
        },
        std::move(done));
}

// Next and previous open the new track and keep playing when the player was playing.
void SetlistPlayerState::openKeepingState(int index, StatusCallback finished) {
    QPointer<SetlistPlayerState> self(this);
    _openTrack(index, [self, finished](const Status& s) {
        if (!self) return;
        if (!s.ok()) {
            finished(s);
            return;
        }
        if (self->state == PlayerState::play) {
            self->doPlay(finished);
            return;
        }
        self->notify();
        finished(s);
    });
}

void SetlistPlayerState::previous(StatusCallback done) {
    enqueue(
        [this](StatusCallback finished) {
            if (!setlist) {
                finished(Status::success());
                return;
            }
            // A track that could not be opened has no controller: it stands at its start.
            const bool open = automation && !automation->disposed();
            const qint64 seconds = open ? automation->player().position() / 1'000'000 : 0;
            if (currentIndex == 0 || seconds > 3) {
                if (!open) {
                    finished(Status::success());
                    return;
                }
                automation->rewind();
                positionUs = 0;
                notify();
                finished(Status::success());
                return;
            }
            closeTrack();
            // A setlist that shrank meanwhile steps back to its last track.
            const int count = setlist ? int(setlist->items.size()) : 0;
            currentIndex = std::min(currentIndex - 1, count - 1);
            openKeepingState(currentIndex, finished);
        },
        std::move(done));
}

void SetlistPlayerState::play(StatusCallback done) {
    enqueue([this](StatusCallback finished) { doPlay(finished); }, std::move(done));
}

void SetlistPlayerState::stop(StatusCallback done) {
    enqueue([this](StatusCallback finished) { doStop(finished); }, std::move(done));
}

void SetlistPlayerState::clear(StatusCallback done) {
    enqueue(
        [this](StatusCallback finished) {
            setlist.reset();
            currentIndex = 0;
            doStop(finished);
        },
        std::move(done));
}

// ---- position and loops --------------------------------------------------------------

void SetlistPlayerState::setPosition(qint64 ms) {
    if (automation && !automation->disposed() && !automation->canSeek()) {
        // The track plays on where it is: the position shown stays what plays.
        automation->seek(ms * 1000);
        return;
    }
    const qint64 durationMs = getDuration() / 1000;
    // A stream whose length is not known yet is clamped only at its start.
    ms = std::max<qint64>(0, ms);
    if (durationMs > 0) ms = std::min(ms, durationMs);
    positionUs = ms * 1000;
    if (sliderDragging) return;
    if (automation && !automation->disposed()) automation->seek(positionUs);
    notify();
    Q_EMIT positionChanged(positionUs);
}

void SetlistPlayerState::setPositionUpdateMode(bool dragging) {
    sliderDragging = dragging;
    if (dragging || !automation || automation->disposed()) return;
    if (!automation->canSeek()) {
        positionUs = automation->player().position();
        notify();
        return;
    }
    automation->seek(positionUs);
}

void SetlistPlayerState::toggleABRepeat() {
    if (state != PlayerState::play || !automation || automation->disposed()) return;
    automation->toggleABRepeat();
    notify();
}

void SetlistPlayerState::toggleExpanded() {
    expanded = !expanded;
    notify();
}

void SetlistPlayerState::onTrackRemoved(const QString& trackUuid) {
    if (!setlist) return;
    const bool held = std::any_of(setlist->items.begin(), setlist->items.end(),
                                  [&](const SetlistItem& i) { return i.trackUuid == trackUuid; });
    if (!held) return;
    clear([this](const Status&) { notify(); });
}
