/*
 * Drives the setlist player through opening, stepping, track ends, seeks and failed files, and
 * checks the index, state, player and user notices that result. Except in the one test with a real
 * player, songs play in fakes that follow a hand-moved clock: opening and stepping queue work that
 * runDue() carries out, and advance() lets time pass. The player state and the notice queue are
 * both singletons, so the fixture resets the first around each test, and a test that counts
 * notices empties the second beforehand. The setlist has to be assigned before a track is opened
 * by index.
 */
#include <QTemporaryDir>

#include "audio/AutomationFixture.h"
#include "audio/GstAudioPlayer.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "platform/UserNotices.h"

namespace {

class SetlistPlayerStateTest : public AutomationFixture {
protected:
    void SetUp() override {
        AutomationFixture::SetUp();
        SetlistPlayerState::resetForTests();
        // Every song lasts 20 s unless a test says otherwise, which is why advance(20'100) steps
        // just past one track's end and no further than 100 ms into the next.
        factory.defaultSource.durationUs = 20'000'000;
        setlist = std::make_shared<Setlist>("Gig");
        for (int i = 0; i < 3; ++i) {
            auto t = std::make_shared<JamTrack>(
                QString("T%1").arg(i), QString("/music/%1.wav").arg(i), QString("u%1").arg(i));
            setlist->addTrack(t);
        }
        QObject::connect(&sp(), &SetlistPlayerState::changed, [this] { ++notifications; });
    }
    void TearDown() override {
        // Reset first: the state may still hold a controller whose player came from the base
        // fixture's factory, so it lets go while that fixture is still up.
        SetlistPlayerState::resetForTests();
        AutomationFixture::TearDown();
    }
    SetlistPlayerState& sp() { return SetlistPlayerState::instance(); }
    // Needs an open track, since it goes through automation, which is null after a failed open.
    // The cast holds only while the fixture's factory is making the players, so the test with the
    // real player must not call this.
    FakeAudioPlayer& current() { return static_cast<FakeAudioPlayer&>(sp().automation->player()); }
    // Opens a song and carries the queued work out, so that it is playing on return. A failed
    // assertion here leaves only this helper: the failure is recorded, yet the calling test runs
    // on.
    void startAt(int index) {
        sp().setlist = setlist;
        sp().openTrack(index);
        world.clock.runDue();
        ASSERT_EQ(sp().state, PlayerState::play);
    }
    QString openUri() { return sp().automation ? current().uri : QString(); }
    // A setlist of songs "/music/<i>.mp3", each failing to open with its text (none: "").
    void useSongsFailing(const std::vector<const char*>& failing) {
        setlist = std::make_shared<Setlist>("Gig");
        factory.sources.clear();
        for (int i = 0; i < int(failing.size()); ++i) {
            const QString path = QString("/music/%1.mp3").arg(i);
            setlist->addTrack(
                std::make_shared<JamTrack>(QString("T%1").arg(i), path, QString("u%1").arg(i)));
            factory.sources[path] = factory.defaultSource;
            factory.sources[path].failText = failing[size_t(i)];
        }
    }

    SetlistPtr setlist;
    int notifications = 0;
};

}  // namespace

// Only whole seconds count: 3900 ms is 3 and steps back, 4000 ms is 4 and rewinds. The first song
// has nothing before it, so it rewinds even at 1000 ms.
TEST_F(SetlistPlayerStateTest, PreviousRewindsAfterThreeWholeSeconds) {
    struct Case {
        const char* name;
        int index;
        qint64 atMs;
        int expectedIndex;
        bool rewound;
    };
    const Case cases[] = {
        {"3.9 s into the second: the first", 1, 3900, 0, false},
        {"4.0 s into the second: rewind", 1, 4000, 1, true},
        {"on the first: always rewind", 0, 1000, 0, true},
    };
    for (const auto& c : cases) {
        startAt(c.index);
        world.clock.advance(c.atMs);
        current().seeks.clear();
        sp().previous();
        world.clock.runDue();
        EXPECT_EQ(sp().currentIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(openUri(), QString("/music/%1.wav").arg(c.expectedIndex)) << c.name;
        EXPECT_EQ(sp().state, PlayerState::play) << c.name;
        if (c.rewound) EXPECT_EQ(current().seeks, std::vector<qint64>{0}) << c.name;
        EXPECT_TRUE(current().playing()) << c.name;
    }
}

TEST_F(SetlistPlayerStateTest, NextStepsForwardKeepingTheStateAndStopsAtTheLast) {
    startAt(1);
    sp().playPause();
    world.clock.runDue();
    EXPECT_EQ(sp().state, PlayerState::pause);
    sp().next();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 2);
    EXPECT_FALSE(current().playing()) << "paused stays paused";
    notifications = 0;
    sp().next();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 2);
    EXPECT_EQ(notifications, 0) << "next on the last track does nothing";
}

// Auto advance decides only whether the following song plays or waits: from index 0 both settings
// reach 1. After the last song the player goes back to 0 and pauses even with auto advance on, and
// a setlist of one reopens itself that way.
TEST_F(SetlistPlayerStateTest, TrackEndsAdvanceAndTheLastReopensTheFirstPaused) {
    struct Case {
        const char* name;
        int tracks;
        bool autoAdvance;
        int startIndex;
        int expectedIndex;
        PlayerState expectedState;
    };
    const Case cases[] = {
        {"auto advance", 3, true, 0, 1, PlayerState::play},
        {"no auto advance", 3, false, 0, 1, PlayerState::pause},
        {"the last track", 3, true, 2, 0, PlayerState::pause},
        {"a setlist of one", 1, true, 0, 0, PlayerState::pause},
    };
    for (const auto& c : cases) {
        // This only ever cuts the setlist down. The case of one song stands last because resizing
        // back up would add blank items, not the songs removed.
        setlist->items.resize(size_t(c.tracks));
        sp().setAutoAdvance(c.autoAdvance);
        startAt(c.startIndex);
        world.clock.advance(20'100);
        EXPECT_EQ(sp().currentIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(sp().state, c.expectedState) << c.name;
        EXPECT_EQ(openUri(), QString("/music/%1.wav").arg(c.expectedIndex)) << c.name;
        EXPECT_EQ(current().playing(), c.expectedState == PlayerState::play) << c.name;
        if (c.expectedState == PlayerState::pause)
            EXPECT_EQ(current().position(), 0) << c.name << ": waits at its start";
        EXPECT_EQ(factory.players.size(), 1u) << c.name << ": the old track's player is gone";
    }
}

TEST_F(SetlistPlayerStateTest, HotkeyStepsAndTheSliderClampToTheTrack) {
    startAt(0);
    world.clock.advance(3200);
    sp().rewindBy5s();
    EXPECT_EQ(sp().positionUs, 0);
    // setPosition() takes milliseconds while positionUs and the seeks are in microseconds: 18 s
    // plus 5 s is 23 s, cut to the 20 s length as 20'000'000.
    sp().setPosition(18'000);
    sp().fastForwardBy5s();
    EXPECT_EQ(sp().positionUs, 20'000'000) << "the end, in whole milliseconds";

    current().seeks.clear();
    // While this mode is on, the slider moves only the stored position. Turning it off sends one
    // seek to the last value, 8000 ms, and the 7000 passed on the way never reaches the player.
    sp().setPositionUpdateMode(true);
    sp().setPosition(7000);
    sp().setPosition(8000);
    EXPECT_TRUE(current().seeks.empty()) << "dragging only stores";
    sp().setPositionUpdateMode(false);
    EXPECT_EQ(current().seeks, std::vector<qint64>{8'000'000});
    EXPECT_EQ(SetlistPlayerState::getMMSS(65'000'000), "01:05");
    EXPECT_EQ(SetlistPlayerState::getMMSS(3725'000'000), "62:05");
}

TEST_F(SetlistPlayerStateTest, FastForwardOnAStreamOfUnknownLengthMovesOn) {
    // A negative length means unknown. It must not act as an upper limit, while the lower limit of
    // 0 still holds, as the two rewinds at the end show: about 8 s, then 3 s, then 0.
    factory.defaultSource.durationUs = -1;
    startAt(0);
    world.clock.advance(3000);
    const qint64 shown = sp().positionUs;
    ASSERT_GT(shown, 2'000'000);
    sp().fastForwardBy5s();
    EXPECT_EQ(sp().positionUs, shown + 5'000'000) << "not clamped to a length of 0";
    EXPECT_EQ(current().seeks.back(), shown + 5'000'000);
    sp().rewindBy5s();
    sp().rewindBy5s();
    EXPECT_EQ(sp().positionUs, 0);
}

// A missing or moved file leaves no controller behind, yet the transport goes on from it,
// and the panel shows that track's own speed and pitch rather than the last track's.
TEST_F(SetlistPlayerStateTest, PreviousAndNextWorkFromATrackThatCouldNotBeOpened) {
    setlist->items[0].track->speed = 1.25;
    setlist->items[0].track->pitch = 3;
    setlist->items[1].track->speed = 0.75;
    setlist->items[1].track->pitch = -2;
    factory.sources["/music/1.wav"].failText = "No such file";
    startAt(0);
    EXPECT_EQ(sp().speed(), 1.25);
    sp().next();
    world.clock.runDue();
    ASSERT_EQ(sp().currentIndex, 1);
    EXPECT_EQ(sp().automation, nullptr);
    // With no controller to ask, speed and pitch have to come from the song at currentIndex; 1.25
    // here would be a leftover from song 0.
    EXPECT_EQ(sp().speed(), 0.75);
    EXPECT_EQ(sp().pitch(), -2);

    sp().previous();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 0);
    EXPECT_EQ(openUri(), "/music/0.wav");
    EXPECT_EQ(sp().speed(), 1.25);

    sp().next();
    world.clock.runDue();
    sp().next();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 2);
    EXPECT_EQ(openUri(), "/music/2.wav");
}

// A set plays on past the songs that cannot be opened, each of which says why; when
// none after the last good one can be, the set ends as after its last track.
TEST_F(SetlistPlayerStateTest, ASetPlaysOnPastSongsThatCannotBeOpened) {
    struct Case {
        const char* name;
        std::vector<const char*> failing;  // by index of a setlist of five
        int trackEnds;
        int expectedIndex;
        PlayerState expectedState;
        size_t told;
    };
    const char* missing = "Resource not found.";
    const char* notAudio = "Could not determine type of stream.";
    const Case cases[] = {
        {"three bad songs in a row",
         {"", missing, notAudio, notAudio, ""},
         1,
         4,
         PlayerState::play,
         3},
        {"bad songs up to the end",
         {"", missing, "", missing, missing},
         2,
         0,
         PlayerState::pause,
         3},
        {"nothing good after it",
         {"", missing, missing, missing, missing},
         1,
         0,
         PlayerState::pause,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useSongsFailing(c.failing);
        sp().setAutoAdvance(true);
        startAt(0);
        UserNotices::instance().take();
        // Each pass plays one good song to its end and through any failures that follow. In the
        // second case the first pass goes from 0 past 1 to 2, and the second fails on 3 and 4 and
        // returns to 0, paused: three notices in all.
        for (int i = 0; i < c.trackEnds; ++i) world.clock.advance(20'100);
        EXPECT_EQ(sp().currentIndex, c.expectedIndex);
        EXPECT_EQ(sp().state, c.expectedState);
        EXPECT_EQ(openUri(), QString("/music/%1.mp3").arg(c.expectedIndex));
        ASSERT_TRUE(sp().automation);
        EXPECT_EQ(current().playing(), c.expectedState == PlayerState::play);
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), c.told) << "each song that cannot be played says why";
        EXPECT_EQ(notices[0].text, "\u201CT1\u201D cannot be played: Resource not found.");
    }
}

// Previous steps back past songs that cannot be opened, as the set plays forward past
// them: it used to stop on the bad one ("--:--", not playing) and take a second press.
TEST_F(SetlistPlayerStateTest, PreviousStepsBackPastSongsThatCannotBeOpened) {
    struct Case {
        const char* name;
        std::vector<const char*> failing;  // by index of a setlist of five
        bool playing;
        int expectedIndex;
        bool expectedOpen;  // else it stops on the first, which cannot be opened either
    };
    const char* missing = "Resource not found.";
    const char* notAudio = "Could not determine type of stream.";
    const Case cases[] = {
        {"one bad song before it", {"", "", missing, "", ""}, true, 1, true},
        {"two bad songs before it", {"", missing, notAudio, "", ""}, true, 0, true},
        {"paused stays paused", {"", "", missing, "", ""}, false, 1, true},
        {"only bad songs before it", {missing, missing, missing, "", ""}, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useSongsFailing(c.failing);
        startAt(3);
        if (!c.playing) {
            sp().playPause();
            world.clock.runDue();
        }
        // One second is short of the rewind threshold, so previous() steps back. With songs 1 and
        // 2 failing it goes from 3 by way of both to 0.
        world.clock.advance(1000);
        sp().previous();
        world.clock.runDue();
        EXPECT_EQ(sp().currentIndex, c.expectedIndex);
        if (!c.expectedOpen) {
            EXPECT_EQ(sp().automation, nullptr);
            EXPECT_EQ(sp().state, PlayerState::idle);
            continue;
        }
        EXPECT_EQ(openUri(), QString("/music/%1.mp3").arg(c.expectedIndex));
        EXPECT_EQ(current().playing(), c.playing);
        EXPECT_EQ(sp().state, c.playing ? PlayerState::play : PlayerState::pause);
    }
}

// The real player fails a missing file from inside its own call: the controller it
// belongs to is let go only once that call has returned.
TEST_F(SetlistPlayerStateTest, AMissingFileFailsInTheRealPlayerWithoutPullingItFromUnderIt) {
    AudioPlayer::setFactory([]() -> std::unique_ptr<AudioPlayer> {
        GstAudioPlayer::Output out;
        out.kind = GstAudioPlayer::Output::Kind::fakeSink;
        out.sync = false;
        return std::make_unique<GstAudioPlayer>(out);
    });
    QTemporaryDir dir;
    setlist->items[1].track->path = dir.filePath("moved away.wav");
    sp().setlist = setlist;
    std::optional<Status> result;
    sp().openTrack(1, [&](const Status& s) { result = s; });
    // Two sources of progress are kept going at once: the real player's events arrive while this
    // spins, and the state's own queued work needs the hand-moved clock run on each pass.
    EXPECT_TRUE(spinUntil(
        [&] {
            world.clock.runDue();
            return result.has_value();
        },
        30000));
    world.clock.runDue();
    // Put back ahead of the assertion below, which on failure would leave the test with the real
    // player's factory still set.
    AudioPlayer::setFactory(nullptr);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(sp().automation, nullptr);
    EXPECT_EQ(sp().state, PlayerState::idle);
}

TEST_F(SetlistPlayerStateTest, ABRepeatOnlyWhilePlaying) {
    startAt(0);
    sp().playPause();
    world.clock.runDue();
    sp().toggleABRepeat();
    EXPECT_EQ(sp().abRepeat(), ABRepeatState::off);
    sp().playPause();
    world.clock.runDue();
    sp().toggleABRepeat();
    EXPECT_EQ(sp().abRepeat(), ABRepeatState::addedA);
}

// Being held means being in the player's setlist, not being the song playing: song 1 plays, yet
// removing u2, the song at index 2, clears the player. An unknown id leaves the setlist in place.
TEST_F(SetlistPlayerStateTest, RemovingAHeldTrackClearsThePlayer) {
    startAt(1);
    sp().onTrackRemoved("nobody");
    world.clock.runDue();
    EXPECT_EQ(sp().setlist, setlist);
    sp().onTrackRemoved("u2");
    world.clock.runDue();
    EXPECT_EQ(sp().setlist, nullptr);
    EXPECT_EQ(sp().state, PlayerState::idle);
    EXPECT_EQ(sp().currentIndex, 0);
    EXPECT_FALSE(current().playing());
}

TEST_F(SetlistPlayerStateTest, AFailedOpenLeavesNothingHalfOpen) {
    factory.sources["/music/1.wav"].failText = "cannot decode";
    sp().setlist = setlist;
    UserNotices::instance().take();
    std::optional<Status> result;
    sp().openTrack(1, [&](const Status& s) { result = s; });
    world.clock.runDue();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "cannot decode");
    EXPECT_EQ(sp().state, PlayerState::idle);
    EXPECT_EQ(sp().automation, nullptr);
    EXPECT_TRUE(factory.players.empty()) << "the controller and its player are gone";
    EXPECT_TRUE(DebugConsole::instance().text().contains("cannot decode"));
    // The user is told why, not only the debug output.
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "\u201CT1\u201D cannot be played: cannot decode");
    EXPECT_EQ(notices[0].kind, UserNotices::Kind::Error);

    // With the failure gone, play has to find its way back to song 1, so the failed open must have
    // kept the index and setlist though it dropped the controller.
    factory.sources.clear();
    sp().playPause();
    world.clock.runDue();
    EXPECT_EQ(sp().state, PlayerState::play) << "play opens the track afresh";
    EXPECT_EQ(openUri(), "/music/1.wav");
}

TEST_F(SetlistPlayerStateTest, TheOpeningIsShownUntilTheTrackHasOpenedOrFailed) {
    factory.defaultSource.loadDelayMs = 40;
    factory.sources["/music/1.wav"] = {20'000'000, 40, "cannot decode"};
    sp().setlist = setlist;
    for (int index : {0, 1}) {
        const int before = notifications;
        sp().openTrack(index);
        world.clock.runDue();
        EXPECT_TRUE(sp().opening) << index;
        EXPECT_GT(notifications, before) << "the views hear of it: " << index;
        world.clock.advance(40);
        EXPECT_FALSE(sp().opening) << index;
    }
}

TEST_F(SetlistPlayerStateTest, AnErrorWhilePlayingPausesAndSaysWhy) {
    startAt(0);
    UserNotices::instance().take();
    // Raised as the player would in mid-song. The state is read with no clock run in between, so
    // the pause has to happen within the signal itself.
    Q_EMIT current().errorOccurred("Internal data stream error.");
    EXPECT_EQ(sp().state, PlayerState::pause);
    EXPECT_FALSE(current().playing());
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "\u201CT0\u201D cannot be played: Internal data stream error.");
    // Play tries the file afresh rather than resuming a broken player.
    const int created = factory.created;
    sp().playPause();
    world.clock.runDue();
    EXPECT_EQ(factory.created, created + 1);
    EXPECT_TRUE(current().playing());
    EXPECT_EQ(sp().state, PlayerState::play);
}

TEST_F(SetlistPlayerStateTest, OperationsNeverOverlap) {
    factory.defaultSource.loadDelayMs = 40;
    sp().setlist = setlist;
    int loadingAtOnce = 0, most = 0;
    sp().openTrack(0);
    sp().next();
    sp().next();
    sp().next();  // beyond the last: nothing
    // Single milliseconds, so that no overlap slips between two samples; 400 of them cover three
    // loads of 40 ms with room to spare.
    for (int i = 0; i < 400; ++i) {
        loadingAtOnce =
            int(std::count_if(factory.players.begin(), factory.players.end(), [](auto* p) {
                return p->processingState() == ProcessingState::loading;
            }));
        most = std::max(most, loadingAtOnce);
        world.clock.advance(1);
    }
    EXPECT_EQ(most, 1);
    EXPECT_FALSE(sp().busy());
    EXPECT_EQ(sp().currentIndex, 2);
    EXPECT_EQ(openUri(), "/music/2.wav");
    EXPECT_TRUE(current().playing());
    EXPECT_EQ(factory.players.size(), 1u);
}

TEST_F(SetlistPlayerStateTest, AShrunkenOrEmptySetlistIsNeverIndexedPastItsEnd) {
    startAt(2);
    // The open index 2 now lies past the end of a setlist of one. next() finds nothing after it,
    // and the track end goes back to song 0 as it does after a last song.
    setlist->items.resize(1);
    sp().next();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 2) << "nothing after the end";
    world.clock.advance(20'100);  // the track ends
    EXPECT_EQ(sp().currentIndex, 0);
    EXPECT_EQ(sp().state, PlayerState::pause);

    startAt(0);
    setlist->items.clear();
    sp().previous();
    sp().playPause();
    world.clock.advance(20'100);
    EXPECT_EQ(sp().state, PlayerState::idle);
    EXPECT_FALSE(sp().busy());
}

TEST_F(SetlistPlayerStateTest, TheGainIsHandedOnButNeverSilencesPlayback) {
    SharedPrefs::instance().setDouble("jamTracksGain", 0.0);
    // SetUp() reset the state before the stored gain was set to 0, so a second reset is needed for
    // the new value to be picked up.
    SetlistPlayerState::resetForTests();
    startAt(0);
    EXPECT_EQ(sp().automation->gainTarget(), 0.0);
    // The gain goes to the controller as a target and leaves the player's volume alone: it stays
    // at 1.0 at a gain of 0 and again after setGain(5.0), which the controller holds as 0.5.
    EXPECT_EQ(current().volume, 1.0);
    sp().setGain(5.0);
    EXPECT_EQ(sp().automation->gainTarget(), 0.5);
    EXPECT_EQ(current().volume, 1.0);
}
