#include "audio/AutomationFixture.h"
#include "audio/SourceResolver.h"
#include "platform/UserNotices.h"
#include "support/FakeVideoSiteClient.h"

namespace {

class AutomationControllerTest : public AutomationFixture {};

// Runs the clock 1 ms at a time until pred holds; the virtual time it took, or -1.
qint64 msUntil(VirtualScheduler& clock, const std::function<bool()>& pred, qint64 limitMs) {
    const qint64 start = clock.nowMs();
    while (clock.nowMs() - start <= limitMs) {
        if (pred()) return clock.nowMs() - start;
        clock.advance(1);
    }
    return -1;
}

}  // namespace

TEST_F(AutomationControllerTest, EventsAreReachedAtTheirTimeWithTheLatencyOnPresetsOnly) {
    struct Case {
        const char* name;
        AutomationEventType type;
        qint64 reachedAtMs;
    };
    const Case cases[] = {
        // The amplifier plays what it is sent 150 ms late, so the preset goes early.
        {"preset", AutomationEventType::preset, 10150},
        {"loop point", AutomationEventType::loop, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!_amp) connect(150);
        const QString uuid = storePreset(77);
        auto track = makeTrack();
        addEvent(track, 10000, c.type, c.type == AutomationEventType::preset ? uuid : QString());
        auto ctl = open(track);
        EXPECT_EQ(ctl->latency, 150);
        ctl->play();
        world.clearWritten();
        const qint64 at = msUntil(
            world.clock, [&] { return ctl->currentEventIndex == 1; }, 11000);
        EXPECT_EQ(at, c.reachedAtMs);
        if (c.type == AutomationEventType::preset) {
            world.clock.advance(50);
            EXPECT_EQ(lastGain(), "CC 23=77") << "the whole preset reaches the amplifier";
            EXPECT_TRUE(written().contains("CC 24=80"));
        }
        ctl->dispose();
    }
}

TEST_F(AutomationControllerTest, EventsAreReachedAtTheirTimeWithoutAnAmplifier) {
    SharedPrefs::instance().setInt("audioLatency", 150);
    auto track = makeTrack();
    addEvent(track, 10000, AutomationEventType::preset, storePreset(77));
    auto ctl = open(track);
    EXPECT_EQ(ctl->latency, 0) << "nothing connected at open";
    ctl->play();
    EXPECT_EQ(msUntil(
                  world.clock, [&] { return ctl->currentEventIndex == 1; }, 11000),
              10000);
    EXPECT_TRUE(DebugConsole::instance().text().contains("Changing preset Gain 77"));
}

TEST_F(AutomationControllerTest, ALateTickSendsOnlyThePresetInForceAndAllOfIt) {
    connect(0);
    auto track = makeTrack();
    addEvent(track, 10000, AutomationEventType::preset, storePreset(20));
    addEvent(track, 20000, AutomationEventType::preset, storePreset(30));
    addEvent(track, 26000, AutomationEventType::loop);
    addEvent(track, 40000, AutomationEventType::preset, storePreset(40));
    auto ctl = open(track);
    ctl->play();
    world.clock.advance(5000);
    world.clearWritten();
    // The machine was too busy to tick: the next position the player reports is 25 s.
    player(*ctl).seek(25'000'000);
    world.clock.advance(200);
    EXPECT_EQ(presetLoads(), 1) << written().join(", ").toStdString();
    EXPECT_EQ(lastGain(), "CC 23=30");
    EXPECT_TRUE(written().contains("CC 24=80")) << "the whole preset reaches the amplifier";
    EXPECT_EQ(ctl->currentEventIndex, 2) << "the loop event keeps its own turn";
    ctl->dispose();
}

TEST_F(AutomationControllerTest, StartingPlaybackSendsThePresetInForceThere) {
    connect(150);
    auto track = makeTrack();
    track->automation.initialEvent->setPresetUuid(storePreset(10));
    addEvent(track, 10000, AutomationEventType::preset, storePreset(20));
    addEvent(track, 29800, AutomationEventType::preset, storePreset(30));
    addEvent(track, 29900, AutomationEventType::preset, storePreset(40));
    struct Case {
        const char* name;
        qint64 fromMs;
        QString sent;
    };
    const Case cases[] = {
        {"from the start: the initial preset", 0, "CC 23=10"},
        {"just before the first event", 10149, "CC 23=10"},
        {"at the first event less the latency", 10150, "CC 23=20"},
        // 30 s less the latency is 29.85 s: the event at 29.9 s is not yet due.
        {"from 30 s", 30000, "CC 23=30"},
        {"from 30.05 s", 30050, "CC 23=40"},
    };
    for (const auto& c : cases) {
        auto ctl = open(track);
        ctl->seek(c.fromMs * 1000);
        world.clearWritten();
        player(*ctl).seeks.clear();
        ctl->play();
        world.clock.advance(2);
        EXPECT_EQ(lastGain(), c.sent) << c.name;
        EXPECT_EQ(presetLoads(), 1) << c.name;
        // A seek to where it stands would flush what the player holds for nothing.
        EXPECT_TRUE(player(*ctl).seeks.empty()) << c.name;
        ctl->dispose();
    }
}

TEST_F(AutomationControllerTest, WholeTrackLoops) {
    struct Case {
        const char* name;
        qint64 loopTimes;
        bool loopEnable;
        int staleTicks;
        int expectedRepeats;
        int expectedCompletions;
    };
    const Case cases[] = {
        {"twice: three passes, one completion", 2, true, 0, 2, 1},
        {"twice, with stale positions after each seek", 2, true, 10, 2, 1},
        {"endless", 0, true, 0, 9, 0},
        {"endless with stale positions", 0, true, 10, 9, 0},
        {"looping off", 2, false, 0, 0, 1},
    };
    factory.defaultSource.durationUs = 10'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        factory.staleTicksAfterSeek = c.staleTicks;
        auto track = makeTrack();
        track->loopEnable = c.loopEnable;
        track->loopTimes = c.loopTimes;
        auto ctl = open(track);
        int completions = 0;
        ctl->onComplete = [&] { ++completions; };
        ctl->play();
        player(*ctl).seeks.clear();
        world.clock.advance(c.expectedCompletions ? 60'000 : 95'000);
        const auto& seeks = player(*ctl).seeks;
        EXPECT_EQ(std::count(seeks.begin(), seeks.end(), 0), c.expectedRepeats);
        EXPECT_EQ(completions, c.expectedCompletions);
        EXPECT_EQ(ctl->loopCounter, c.loopTimes > 0 && c.loopEnable ? c.loopTimes : 0);
        ctl->dispose();
    }
}

TEST_F(AutomationControllerTest, LoopPointsJumpBackTheirCountThenPass) {
    struct Case {
        const char* name;
        qint64 loopTimes;
        qint64 fromMs, toMs;
        int staleTicks;
        int expectedJumps;
    };
    const Case cases[] = {
        {"three times", 3, 5000, 12000, 0, 3},
        {"three times with stale positions after each jump", 3, 5000, 12000, 20, 3},
        {"a negative count never jumps", -1, 5000, 12000, 0, 0},
        // A loop this short would only stutter.
        {"a 49 ms loop never jumps", 0, 5000, 5049, 0, 0},
        {"a 50 ms loop does", 2, 5000, 5050, 0, 2},
    };
    factory.defaultSource.durationUs = 20'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        factory.staleTicksAfterSeek = c.staleTicks;
        auto track = makeTrack();
        track->loopEnable = true;
        track->useLoopPoints = true;
        track->loopTimes = c.loopTimes;
        addEvent(track, c.fromMs, AutomationEventType::loop);
        addEvent(track, c.toMs, AutomationEventType::loop);
        auto ctl = open(track);
        int completions = 0;
        ctl->onComplete = [&] { ++completions; };
        ctl->play();
        player(*ctl).seeks.clear();
        world.clock.advance(60'000);
        const auto& seeks = player(*ctl).seeks;
        EXPECT_EQ(std::count(seeks.begin(), seeks.end(), c.fromMs * 1000), c.expectedJumps);
        EXPECT_EQ(completions, 1) << "with loop points the track end completes the track";
        ctl->dispose();
    }
}

TEST_F(AutomationControllerTest, ASeekBeforeTheLoopStartsTheCountAgain) {
    auto track = makeTrack();
    track->loopEnable = true;
    track->useLoopPoints = true;
    track->loopTimes = 3;
    addEvent(track, 5000, AutomationEventType::loop);
    addEvent(track, 12000, AutomationEventType::loop);
    auto ctl = open(track);
    ctl->play();
    world.clock.advance(12'100);
    EXPECT_EQ(ctl->loopCounter, 1);
    ctl->seek(6'000'000);
    EXPECT_EQ(ctl->loopCounter, 1) << "inside the loop the count stays";
    ctl->seek(2'000'000);
    EXPECT_EQ(ctl->loopCounter, 0);
}

// The A-B repeat is a practice loop of this play: the song's own loop (set up in the
// song editor, stored in the library) is back as it was when it ends, and nothing of the
// A-B repeat ever reaches the track, so no later save can write it over the song's loop.
TEST_F(AutomationControllerTest, ABRepeatLeavesTheSongsOwnLoopAsItWas) {
    struct Case {
        const char* name;
        qint64 firstPressMs, secondPressMs;
        qint64 loopFromMs, loopToMs;
    };
    const Case cases[] = {
        {"A then a later B", 5000, 12000, 5000, 12000},
        {"B before A: the earlier point starts the loop", 12000, 5000, 5000, 12000},
    };
    connect(0);
    const QString chorus = storePreset(20);
    const QString verse = storePreset(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto track = makeTrack();
        track->loopEnable = true;
        track->useLoopPoints = true;
        track->loopTimes = 0;
        addEvent(track, 1000, AutomationEventType::preset, verse);
        addEvent(track, 20000, AutomationEventType::loop);
        addEvent(track, 20000, AutomationEventType::preset, chorus);
        addEvent(track, 26000, AutomationEventType::loop);
        const std::string stored = track->toJson().dump();
        auto ctl = open(track);
        ctl->play();
        ctl->seek(c.firstPressMs * 1000);
        ctl->toggleABRepeat();
        EXPECT_EQ(ctl->abRepeatState, ABRepeatState::addedA);
        EXPECT_FALSE(ctl->abRepeatRangeMs());
        ctl->seek(c.secondPressMs * 1000);
        player(*ctl).seeks.clear();
        ctl->toggleABRepeat();
        EXPECT_EQ(ctl->abRepeatState, ABRepeatState::addedB);
        EXPECT_EQ(ctl->abRepeatRangeMs(), std::make_pair(c.loopFromMs, c.loopToMs));
        ASSERT_FALSE(player(*ctl).seeks.empty());
        EXPECT_EQ(player(*ctl).seeks.front(), c.loopFromMs * 1000);
        player(*ctl).seeks.clear();
        world.clock.advance(40'000);
        const auto& seeks = player(*ctl).seeks;
        EXPECT_GE(std::count(seeks.begin(), seeks.end(), c.loopFromMs * 1000), 5)
            << "loops endlessly";
        EXPECT_EQ(std::count(seeks.begin(), seeks.end(), 20'000'000), 0)
            << "the song's loop waits meanwhile";
        EXPECT_LT(ctl->player().position(), c.loopToMs * 1000 + 10'000);
        EXPECT_EQ(track->toJson().dump(), stored) << "nothing of the A-B repeat is in the track";

        ctl->toggleABRepeat();
        EXPECT_EQ(ctl->abRepeatState, ABRepeatState::off);
        EXPECT_FALSE(ctl->abRepeatRangeMs());
        EXPECT_EQ(track->toJson().dump(), stored);
        // The song's own 20 s - 26 s loop jumps again, its preset sent at every repeat.
        ctl->seek(19'000'000);
        player(*ctl).seeks.clear();
        world.clearWritten();
        world.clock.advance(20'000);
        EXPECT_EQ(std::count(seeks.begin(), seeks.end(), 20'000'000), 3);
        const QStringList sent = written();
        EXPECT_GE(sent.count("CC 23=20"), 3) << sent.join(", ").toStdString();
        EXPECT_EQ(lastGain(), "CC 23=20");
        ctl->dispose();
    }
}

// A track whose loop shows "Loop" never simply stops: passed by (a fast forward, or an
// A-B repeat across its end turned off past it), the loop's end is met at the track's
// end and it goes round while it has repeats left. Loop 20-26 s, track of 40 s.
TEST_F(AutomationControllerTest, ALoopPassedByGoesRoundAtTheTracksEnd) {
    enum class Way { fastForward, abAcrossItsEnd };
    struct Case {
        const char* name;
        Way way;
        qint64 loopTimes, loopCounter;
        bool goesRound;
    };
    const Case cases[] = {
        {"fast forward past an endless loop", Way::fastForward, 0, 0, true},
        {"an A-B repeat across its end, off past it", Way::abAcrossItsEnd, 0, 0, true},
        {"a counted loop with repeats left", Way::fastForward, 3, 1, true},
        {"a counted loop whose repeats are done", Way::fastForward, 3, 3, false},
    };
    factory.defaultSource.durationUs = 40'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto track = makeTrack();
        track->loopEnable = true;
        track->useLoopPoints = true;
        track->loopTimes = c.loopTimes;
        addEvent(track, 20000, AutomationEventType::loop);
        addEvent(track, 26000, AutomationEventType::loop);
        const std::string stored = track->toJson().dump();
        auto ctl = open(track);
        int completed = 0;
        ctl->onComplete = [&] { ++completed; };
        ctl->play();
        ctl->loopCounter = c.loopCounter;
        if (c.way == Way::fastForward) {
            ctl->seek(30'000'000);
        } else {
            ctl->seek(24'000'000);
            ctl->toggleABRepeat();
            world.clock.advance(4000);
            ctl->toggleABRepeat();  // 24-28 s
            world.clock.advance(3000);
            ASSERT_EQ(ctl->player().position() / 1'000'000, 27);
            ctl->toggleABRepeat();
            EXPECT_EQ(ctl->abRepeatState, ABRepeatState::off);
        }
        player(*ctl).seeks.clear();
        world.clock.advance(14'000);
        EXPECT_EQ(completed, c.goesRound ? 0 : 1);
        const auto& seeks = player(*ctl).seeks;
        if (c.goesRound) {
            ASSERT_FALSE(seeks.empty());
            EXPECT_EQ(seeks.front(), 20'000'000) << "back to the loop's start";
            EXPECT_EQ(ctl->loopCounter, c.loopCounter + 1);
            world.clock.advance(6'100);
            EXPECT_GE(std::count(seeks.begin(), seeks.end(), 20'000'000), c.loopTimes == 0 ? 2 : 1)
                << "and loops on from there";
        } else {
            EXPECT_TRUE(seeks.empty());
        }
        EXPECT_EQ(track->toJson().dump(), stored);
        ctl->dispose();
    }
}

// An older file with "Use Loop Points" on and no pair of points: the loop it shows is
// the whole track's, and that is what repeats.
TEST_F(AutomationControllerTest, LoopPointsSwitchedOnWithoutAPairLoopTheWholeTrack) {
    factory.defaultSource.durationUs = 10'000'000;
    for (int points : {0, 1, 3}) {
        SCOPED_TRACE(points);
        auto track = makeTrack();
        track->loopEnable = true;
        track->useLoopPoints = true;
        for (int i = 0; i < points; ++i)
            addEvent(track, 2000 + 1000 * i, AutomationEventType::loop);
        auto ctl = open(track);
        int completed = 0;
        ctl->onComplete = [&] { ++completed; };
        EXPECT_FALSE(ctl->useLoopPoints());
        ctl->play();
        world.clock.advance(25'000);
        EXPECT_EQ(completed, 0) << "plays on, as \"Loop \u221E\" says";
        const auto& seeks = player(*ctl).seeks;
        EXPECT_GE(std::count(seeks.begin(), seeks.end(), 0), 2);
        ctl->dispose();
    }
}

// Two presses within 50 ms would make a range that loops nothing: the second is
// ignored, and the next press sets B.
TEST_F(AutomationControllerTest, ABPressesTooCloseTogetherWaitForAProperB) {
    auto ctl = open(makeTrack());
    ctl->play();
    ctl->seek(5'000'000);
    ctl->toggleABRepeat();
    world.clock.advance(AutomationController::kMinLoopMs - 10);
    ctl->toggleABRepeat();
    EXPECT_EQ(ctl->abRepeatState, ABRepeatState::addedA);
    EXPECT_FALSE(ctl->abRepeatRangeMs());
    world.clock.advance(2000);
    ctl->toggleABRepeat();
    EXPECT_EQ(ctl->abRepeatState, ABRepeatState::addedB);
    ASSERT_TRUE(ctl->abRepeatRangeMs());
    EXPECT_EQ(ctl->abRepeatRangeMs()->first, 5000);
    EXPECT_GE(ctl->abRepeatRangeMs()->second, 7000);
    ctl->dispose();
}

// A loop repeats the section as it sounded the first time: a preset at the loop's start,
// or within the latency before it, is in force there on every repeat, sent once the jump
// has reached the room (at the jump plus the latency: sooner, it would cut the end of the
// section just left), and a preset waiting out the latency just before the loop's end
// never holds the jump.
TEST_F(AutomationControllerTest, ALoopRepeatsThePresetsOfItsSection) {
    constexpr qint64 kLatency = 150;
    struct Case {
        const char* name;
        qint64 presetMs;
        // Sends of the preset in force before it, at the jumps.
        int earlierSentAtJumps;
    };
    const Case cases[] = {
        // The one in force before the section would sound only for a moment.
        {"at the loop's start", 20000, 0},
        {"100 ms before it, within the latency", 19900, 0},
        // It is what the section starts with.
        {"just after it", 20010, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!_amp) connect(kLatency);
        auto track = makeTrack();
        track->loopEnable = true;
        track->useLoopPoints = true;
        track->loopTimes = 3;
        addEvent(track, 20000, AutomationEventType::loop);
        addEvent(track, 26000, AutomationEventType::loop);
        addEvent(track, c.presetMs, AutomationEventType::preset, storePreset(44));
        // Waits out the latency until 26.04 s, past the loop's end.
        addEvent(track, 25890, AutomationEventType::preset, storePreset(1));
        track->automation.initialEvent->setPresetUuid(storePreset(7));
        auto ctl = open(track);
        ctl->seek(18'000'000);
        ctl->play();
        std::vector<qint64> sentAtMs, jumpsFromMs;
        int earlierSent = 0;
        const qint64 startMs = world.clock.nowMs();
        watchWrites([&](const QString& text) {
            if (text == "CC 23=44") sentAtMs.push_back(ctl->player().position() / 1000);
            if (text == "CC 23=7" && world.clock.nowMs() - startMs > 1000) ++earlierSent;
        });
        qint64 last = ctl->player().position() / 1000;
        for (int ms = 0; ms < 30'000; ++ms) {
            world.clock.advance(1);
            const qint64 now = ctl->player().position() / 1000;
            if (now < last) jumpsFromMs.push_back(last);
            last = now;
        }
        watchWrites(nullptr);
        ASSERT_EQ(jumpsFromMs.size(), 3u);
        // The last position seen a millisecond before each jump.
        for (qint64 from : jumpsFromMs) {
            EXPECT_GE(from, 26000 - 1);
            EXPECT_LE(from, 26000 + AutomationController::kTickMs) << "the jump waits for nothing";
        }
        // The first pass at its time plus the latency, then each of the three repeats
        // where the room hears it after the jump to 20 s.
        ASSERT_EQ(sentAtMs.size(), 4u);
        for (size_t i = 0; i < sentAtMs.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "first pass" : "repeat");
            const qint64 dueMs =
                (i == 0 ? c.presetMs : std::max<qint64>(c.presetMs, 20000)) + kLatency;
            EXPECT_GE(sentAtMs[i], dueMs);
            EXPECT_LE(sentAtMs[i], dueMs + AutomationController::kTickMs);
        }
        EXPECT_EQ(earlierSent, c.earlierSentAtJumps);
        EXPECT_EQ(ctl->loopCounter, 3);
        ctl->dispose();
    }
}

// The sound before a jump is still on its way to the room for the latency: the preset in
// force where a loop lands must follow it then, not cut the end of the section just left.
// Loop 10-16 s, preset A from the start and B at 12 s, latency 400 ms.
TEST_F(AutomationControllerTest, APresetReAppliedAtAJumpWaitsOutTheLatency) {
    constexpr qint64 kLatency = 400;
    enum class Loop { points, abRepeat, wholeTrack };
    struct Case {
        const char* name;
        Loop loop;
    };
    const Case cases[] = {
        {"loop points", Loop::points},
        {"A-B repeat", Loop::abRepeat},
        {"the whole track", Loop::wholeTrack},
    };
    connect(kLatency);
    const QString a = storePreset(11);
    const QString b = storePreset(22);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        factory.defaultSource.durationUs = c.loop == Loop::wholeTrack ? 16'000'000 : 60'000'000;
        auto track = makeTrack();
        track->automation.initialEvent->setPresetUuid(a);
        addEvent(track, 12000, AutomationEventType::preset, b);
        track->loopEnable = true;
        track->useLoopPoints = c.loop == Loop::points;
        track->loopTimes = c.loop == Loop::abRepeat ? 0 : 3;
        if (c.loop == Loop::points) {
            addEvent(track, 10000, AutomationEventType::loop);
            addEvent(track, 16000, AutomationEventType::loop);
        }
        auto ctl = open(track);
        ctl->play();
        if (c.loop == Loop::abRepeat) {
            ctl->seek(10'000'000);
            ctl->toggleABRepeat();
            world.clock.advance(6000);
            ctl->toggleABRepeat();
        } else {
            ctl->seek(11'000'000);
        }
        std::vector<qint64> jumpsAt, aSentAt;
        watchWrites([&](const QString& text) {
            if (text == "CC 23=11") aSentAt.push_back(world.clock.nowMs());
        });
        qint64 last = ctl->player().position() / 1000;
        for (int ms = 0; ms < 60'000 && jumpsAt.size() < 3; ++ms) {
            world.clock.advance(1);
            const qint64 now = ctl->player().position() / 1000;
            if (now < last) jumpsAt.push_back(world.clock.nowMs());
            last = now;
        }
        world.clock.advance(1000);
        watchWrites(nullptr);
        ASSERT_EQ(jumpsAt.size(), 3u);
        ASSERT_EQ(aSentAt.size(), 3u) << "once at every repeat";
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_GE(aSentAt[i] - jumpsAt[i], kLatency - 1);
            EXPECT_LE(aSentAt[i] - jumpsAt[i], kLatency + AutomationController::kTickMs);
        }
        ctl->dispose();
    }
}

// The latency is the room's, in wall-clock time: at any speed a preset goes out 150 ms
// after its place has played, when the room hears it; at half speed 150 ms of track
// would be 300 ms (it arrived 156 ms late), at 1.5 only 100 ms (48 ms early).
TEST_F(AutomationControllerTest, TheLatencyIsWallClockTimeAtEverySpeed) {
    constexpr qint64 kLatency = 150;
    connect(kLatency);
    for (double speed : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(speed);
        auto track = makeTrack();
        track->speed = speed;
        addEvent(track, 10000, AutomationEventType::preset, storePreset(33));
        auto ctl = open(track);
        ctl->play();
        const qint64 startMs = world.clock.nowMs();
        std::optional<qint64> sentAt;
        watchWrites([&](const QString& text) {
            if (!sentAt && text == "CC 23=33") sentAt = world.clock.nowMs() - startMs;
        });
        world.clock.advance(25'000);
        watchWrites(nullptr);
        ASSERT_TRUE(sentAt);
        const double heardAtMs = 10000.0 / speed + double(kLatency);
        EXPECT_GE(*sentAt, heardAtMs - 1);
        EXPECT_LE(*sentAt, heardAtMs + AutomationController::kTickMs);
        ctl->dispose();
    }
}

// An Ogg over HTTP once gave 1.5 s for its length and played for 20 s: the track ends
// where the stream does, so it plays on, and its preset at 9.9 s is sent.
TEST_F(AutomationControllerTest, AStreamPlayingPastItsStatedLengthEndsWhereItEnds) {
    connect(0);
    factory.defaultSource.durationUs = 1'500'000;
    factory.defaultSource.playsUs = 20'000'000;
    auto track = makeTrack();
    track->loopEnable = false;
    addEvent(track, 9900, AutomationEventType::preset, storePreset(99));
    auto ctl = open(track);
    int completions = 0;
    qint64 completedAtMs = -1;
    ctl->onComplete = [&] {
        ++completions;
        completedAtMs = ctl->player().position() / 1000;
    };
    ctl->play();
    world.clock.advance(12'000);
    EXPECT_EQ(completions, 0) << "ended at " << completedAtMs << " ms";
    EXPECT_EQ(lastGain(), "CC 23=99");
    world.clock.advance(10'000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedAtMs, 20'000);
    ctl->dispose();
}

TEST_F(AutomationControllerTest, TheDividerThinsThePositionStream) {
    struct Case {
        int divider;
        std::vector<qint64> firstThreeMs;
    };
    const Case cases[] = {
        {70, {5, 355, 705}},
        {4, {5, 25, 45}},
        {1, {5, 10, 15}},
        {0, {5, 10, 15}},
    };
    for (const auto& c : cases) {
        auto ctl = open(makeTrack(), c.divider);
        std::vector<qint64> forwarded;
        QObject::connect(ctl.get(), &AutomationController::positionChanged,
                         [&](qint64 p) { forwarded.push_back(p / 1000); });
        ctl->play();
        world.clock.advance(800);
        ASSERT_GE(forwarded.size(), 3u) << c.divider;
        EXPECT_EQ(std::vector<qint64>(forwarded.begin(), forwarded.begin() + 3), c.firstThreeMs)
            << "divider " << c.divider;
        ctl->dispose();
    }
}

TEST_F(AutomationControllerTest, PresetsOfAnotherModelBypassAndEventsWithoutPreset) {
    connect(0);
    struct Case {
        const char* name;
        QString preset;
        bool bypass;
        bool sent;
    };
    const Case cases[] = {
        {"this model", storePreset(61), false, true},
        {"another model family", storePreset(62, "mighty_lite"), false, false},
        {"no preset", QString(), false, false},
        {"bypassed", storePreset(63), true, false},
    };
    for (const auto& c : cases) {
        auto track = makeTrack();
        addEvent(track, 1000, AutomationEventType::preset, c.preset);
        auto ctl = open(track);
        EXPECT_TRUE(ctl->presetChangeEventsAvailable()) << c.name;
        if (c.bypass) ctl->bypassPresetChanges();
        EXPECT_EQ(ctl->presetChangeEventsAvailable(), !c.bypass) << c.name;
        ctl->play();
        world.clearWritten();
        world.clock.advance(1100);
        EXPECT_EQ(presetLoads() > 0, c.sent) << c.name;
        ctl->dispose();
    }
    auto bare = open(makeTrack());
    EXPECT_FALSE(bare->presetChangeEventsAvailable()) << "the initial event does not count";
}

// Presets of another amplifier change nothing here; the user is told once for the track,
// not once for every event, and not at all for a track whose presets fit.
TEST_F(AutomationControllerTest, PresetsForAnotherAmplifierAreToldOfOncePerTrack) {
    connect(0);
    const QString lite = storePreset(62, "mighty_lite");
    for (bool other : {true, false}) {
        SCOPED_TRACE(other);
        auto track = makeTrack();
        track->automation.initialEvent->setPresetUuid(other ? lite : storePreset(5));
        addEvent(track, 1000, AutomationEventType::preset, other ? lite : storePreset(6));
        addEvent(track, 2000, AutomationEventType::preset, other ? lite : storePreset(7));
        UserNotices::instance().take();
        auto ctl = open(track);
        ctl->play();
        world.clock.advance(3000);
        ctl->seek(500'000);
        world.clock.advance(100);
        const auto notices = UserNotices::instance().take();
        if (!other) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].text.startsWith("\u201CSong\u201D has presets for the "))
            << notices[0].text.toStdString();
        EXPECT_TRUE(notices[0].text.endsWith(": they are not sent."));
        EXPECT_EQ(presetLoads(), 0);
        ctl->dispose();
    }
}

TEST_F(AutomationControllerTest, LoopPointBookkeepingAndPitch) {
    auto track = makeTrack();
    for (qint64 t : {1000, 2000, 3000}) addEvent(track, t, AutomationEventType::loop);
    addEvent(track, 1500, AutomationEventType::preset);
    auto ctl = open(track);
    EXPECT_FALSE(ctl->hasLoopPoints());
    EXPECT_TRUE(ctl->getLoopPoints().empty());
    EXPECT_EQ(ctl->events().size(), 1u);

    struct PitchCase {
        qint64 semitones;
        double factor;
    };
    for (const PitchCase& p :
         {PitchCase{0, 1.0}, PitchCase{12, 2.0}, PitchCase{-12, 0.5}, PitchCase{7, 1.4983}}) {
        ctl->setPitch(p.semitones);
        EXPECT_NEAR(player(*ctl).pitch, p.factor, 1e-4) << p.semitones;
    }
    ctl->setGain(0.0);
    EXPECT_EQ(player(*ctl).volume, 1.0) << "the gain stays out of the audio path";
}

TEST_F(AutomationControllerTest, AFailedOpenFollowsNothing) {
    factory.defaultSource.failText = "cannot decode";
    auto ctl = std::make_unique<AutomationController>(makeTrack());
    std::optional<Status> result;
    ctl->setAudioFile("/music/song.wav", 70, [&](const Status& s) { result = s; });
    world.clock.runDue();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "cannot decode");
    EXPECT_TRUE(DebugConsole::instance().text().contains("cannot decode"));

    auto unresolved = std::make_unique<AutomationController>(makeTrack());
    result.reset();
    unresolved->setAudioFile("yt:abc", 70, [&](const Status& s) { result = s; });
    world.clock.runDue();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok()) << "no video-site client";
}

TEST_F(AutomationControllerTest, AVideoWhoseCachedStreamExpiredIsLookedUpOnceMoreAndPlays) {
    SourceResolver::resetForTests();
    FakeVideoSiteClient videos;
    videos.manifests["abcdefghijk"] = {{{"https://stream.example/fresh.m4a", "audio/mp4", 128000}}};
    SourceResolver::addToCache("abcdefghijk", "https://stream.example/expired.m4a");
    factory.sources["https://stream.example/expired.m4a"].failText = "403 Forbidden";
    auto ctl = std::make_unique<AutomationController>(makeTrack());
    std::optional<Status> result;
    ctl->setAudioFile("yt:abcdefghijk", 70, [&](const Status& s) { result = s; });
    world.clock.runDue();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok()) << result->error.toStdString();
    EXPECT_EQ(ctl->resolvedUrl, "https://stream.example/fresh.m4a");
    EXPECT_EQ(player(*ctl).uri, "https://stream.example/fresh.m4a");
    EXPECT_EQ(videos.manifestRequests, QStringList{"abcdefghijk"});
    EXPECT_EQ(SourceResolver::getFromCache("abcdefghijk"), "https://stream.example/fresh.m4a");
    SourceResolver::resetForTests();
}

// Between events the player wakes the engine only where something is due (the stream's
// reports, the events, the end): what the engine reaches, and when, stays on the grid
// of the 5 ms ticks, while the wakes follow the events instead of the time.
TEST_F(AutomationControllerTest, WakesOnlyWhereSomethingIsDue) {
    auto track = makeTrack();
    for (qint64 ms : {1003, 2000, 2001, 4444}) addEvent(track, ms, AutomationEventType::loop);
    auto ctl = open(track, 70);
    std::vector<qint64> forwarded;
    QObject::connect(ctl.get(), &AutomationController::positionChanged,
                     [&](qint64 p) { forwarded.push_back(p / 1000); });
    int wakes = 0;
    QObject::connect(&ctl->player(), &AudioPlayer::positionChanged, [&] { ++wakes; });
    ctl->play();
    std::vector<qint64> reachedAtMs;
    int index = ctl->currentEventIndex;
    for (qint64 ms = 1; ms <= 6000; ++ms) {
        world.clock.advance(1);
        if (ctl->currentEventIndex == index) continue;
        index = ctl->currentEventIndex;
        reachedAtMs.push_back(ms);
    }
    EXPECT_EQ(reachedAtMs, (std::vector<qint64>{1005, 2000, 2005, 4445}))
        << "each event on the first tick at or past its time";
    std::vector<qint64> everySeventiethTick;
    for (qint64 ms = 5; ms <= 6000; ms += 350) everySeventiethTick.push_back(ms);
    EXPECT_EQ(forwarded, everySeventiethTick) << "every 70th tick of 5 ms, as before";
    // The first tick, then one wake for each of the 17 reports and each of the 4 events:
    // a wake that fell short of an event would need a second one.
    EXPECT_LE(wakes, 1 + 17 + 4) << "a wake every 5 ms would be 1200";
    ctl->dispose();
}

// A web track whose server takes no range requests plays straight through: its loop
// cannot jump, so the engine must not act as if it did. Loop 10-16 s (endless), preset A
// from the start and B at 12 s, latency 400 ms: in 20 s of play the amplifier gets A at
// the start and B once, at 12.4 s, and nothing is counted as a repeat.
TEST_F(AutomationControllerTest, ATrackThatCannotSeekPlaysThroughSendingOnlyItsEvents) {
    enum class Loop { points, abRepeat, wholeTrack };
    struct Case {
        const char* name;
        Loop loop;
    };
    const Case cases[] = {
        {"loop points", Loop::points},
        {"A-B repeat asked for at 10 s and 16 s", Loop::abRepeat},
        {"the whole track", Loop::wholeTrack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!_amp) connect(400);
        factory.defaultSource.seekable = false;
        factory.defaultSource.durationUs = 20'000'000;
        auto track = makeTrack();
        track->loopEnable = c.loop != Loop::abRepeat;
        track->useLoopPoints = c.loop == Loop::points;
        track->loopTimes = 0;
        if (c.loop == Loop::points) {
            addEvent(track, 10000, AutomationEventType::loop);
            addEvent(track, 16000, AutomationEventType::loop);
        }
        track->automation.initialEvent->setPresetUuid(storePreset(11));
        addEvent(track, 12000, AutomationEventType::preset, storePreset(22));
        auto ctl = open(track);
        EXPECT_FALSE(ctl->canSeek());
        EXPECT_FALSE(ctl->seekOffReason().isEmpty());
        EXPECT_FALSE(ctl->loopsActive());
        int completions = 0;
        ctl->onComplete = [&] { ++completions; };
        std::vector<std::pair<QString, qint64>> sent;
        watchWrites([&](const QString& text) {
            if (text.startsWith("CC 23=")) sent.emplace_back(text, ctl->player().position() / 1000);
        });
        ctl->play();
        for (int ms = 0; ms < 21'000; ++ms) {
            if (c.loop == Loop::abRepeat && (ms == 10'000 || ms == 16'000)) ctl->toggleABRepeat();
            world.clock.advance(1);
        }
        watchWrites(nullptr);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].first, "CC 23=11");
        EXPECT_EQ(sent[1].first, "CC 23=22");
        EXPECT_GE(sent[1].second, 12400);
        EXPECT_LE(sent[1].second, 12400 + AutomationController::kTickMs);
        EXPECT_EQ(ctl->loopCounter, 0);
        EXPECT_EQ(ctl->abRepeatState, ABRepeatState::off);
        EXPECT_TRUE(player(*ctl).seeks.empty());
        EXPECT_EQ(completions, 1) << "the track ends where its stream does";
        ctl->dispose();
    }
}

// Seeks and speed changes that the player cannot make are not made: nothing is sent for
// them, the events follow the place that plays, and the speed (and with it the latency in
// track time) stays the one it plays at.
TEST_F(AutomationControllerTest, ASeekOrSpeedATrackCannotTakeChangesNothing) {
    connect(400);
    factory.defaultSource.seekable = false;
    auto track = makeTrack();
    track->speed = 0.8;
    track->automation.initialEvent->setPresetUuid(storePreset(11));
    addEvent(track, 5000, AutomationEventType::preset, storePreset(22));
    auto ctl = open(track);
    EXPECT_DOUBLE_EQ(ctl->playSpeed(), 1.0) << "the track's own speed could not be applied";
    EXPECT_DOUBLE_EQ(player(*ctl).speed, 1.0);
    ctl->play();
    world.clock.advance(2000);
    world.clearWritten();
    const int indexBefore = ctl->currentEventIndex;
    for (qint64 to : {qint64(7'000'000), qint64(0)}) ctl->seek(to);
    ctl->setSpeed(1.5);
    world.clock.advance(10);
    EXPECT_EQ(presetLoads(), 0) << "nothing re-sent for seeks that did not happen";
    EXPECT_EQ(ctl->currentEventIndex, indexBefore);
    EXPECT_EQ(player(*ctl).refusedSeeks.size(), 2u);
    EXPECT_DOUBLE_EQ(ctl->playSpeed(), 1.0);
    EXPECT_DOUBLE_EQ(player(*ctl).speed, 1.0);
    // B at 5 s is sent at 5.4 s: the latency at the speed that plays.
    world.clock.advance(5400 - 2010 - 1);
    EXPECT_EQ(presetLoads(), 0);
    world.clock.advance(AutomationController::kTickMs + 1);
    EXPECT_EQ(lastGain(), "CC 23=22");
    ctl->dispose();
}

// Skip to start on a track that cannot seek really goes there: it is opened again and
// plays from its start, sending the preset in force there.
TEST_F(AutomationControllerTest, RewindOnATrackThatCannotSeekOpensItAgain) {
    connect(0);
    factory.defaultSource.seekable = false;
    auto track = makeTrack();
    track->automation.initialEvent->setPresetUuid(storePreset(11));
    addEvent(track, 3000, AutomationEventType::preset, storePreset(22));
    auto ctl = open(track);
    ctl->play();
    world.clock.advance(6000);
    EXPECT_EQ(lastGain(), "CC 23=22");
    const QString uri = player(*ctl).uri;
    ctl->rewind();
    world.clock.advance(20);
    EXPECT_EQ(player(*ctl).uri, uri);
    EXPECT_TRUE(ctl->playing());
    EXPECT_LT(ctl->player().position(), 100'000);
    EXPECT_EQ(lastGain(), "CC 23=11");
    ctl->dispose();
}
