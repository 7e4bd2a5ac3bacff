/*
 * Checks the fake player's position and state reports against a hand-driven clock, so the expected
 * values are exact. Each test opens a source through Opened, plays, advances the clock and
 * compares what the connected signals collected.
 */
#include <gtest/gtest.h>

#include "support/FakeAudioPlayer.h"
#include "support/VirtualScheduler.h"

namespace {

struct Opened {
    VirtualScheduler clock;
    FakeAudioPlayerFactory factory;
    // Members initialize in declaration order, so the factory exists before create() asks for a
    // player.
    std::unique_ptr<AudioPlayer> player = AudioPlayer::create();
    std::vector<qint64> positions;
    std::vector<ProcessingState> states;

    explicit Opened(qint64 durationUs = 1'000'000) {
        factory.defaultSource.durationUs = durationUs;
        QObject::connect(player.get(), &AudioPlayer::positionChanged,
                         [this](qint64 p) { positions.push_back(p); });
        QObject::connect(player.get(), &AudioPlayer::processingStateChanged,
                         [this](ProcessingState s) { states.push_back(s); });
        player->setPositionPeriod(5);
        bool ok = false;
        player->setSource("file:///a.wav", "t", [&](const Status& s) { ok = s.ok(); });
        // ok starts false, so a callback that has not run by now fails too.
        clock.runDue();
        EXPECT_TRUE(ok);
    }
};

}  // namespace

TEST(FakeAudioPlayer, PlaysInVirtualTimeAtItsPeriodAndSpeed) {
    Opened o;
    o.player->setSpeed(2.0);
    o.player->play();
    o.positions.clear();
    o.clock.advance(20);
    // Four 5 ms ticks at double speed, each moving the track 10 ms.
    EXPECT_EQ(o.positions, (std::vector<qint64>{10'000, 20'000, 30'000, 40'000}));
    EXPECT_EQ(o.player->position(), 40'000);
}

TEST(FakeAudioPlayer, CompletesOnceAtItsDurationAndKeepsPlaying) {
    Opened o(100'000);
    o.player->play();
    o.clock.advance(1000);
    EXPECT_EQ(o.positions.back(), 100'000);
    EXPECT_EQ(std::count(o.states.begin(), o.states.end(), ProcessingState::completed), 1);
    EXPECT_TRUE(o.player->playing());
}

TEST(FakeAudioPlayer, StaleReportsAfterSeekGoOnFromTheOldPlace) {
    Opened o;
    o.factory.last()->staleTicksAfterSeek = 2;
    o.player->play();
    o.clock.advance(100);
    o.positions.clear();
    o.player->seek(500'000);
    o.clock.advance(15);
    // The new place advances during the two stale ticks as well: 500 ms plus three 5 ms ticks
    // gives 515 ms.
    EXPECT_EQ(o.positions, (std::vector<qint64>{105'000, 110'000, 515'000}));
}
