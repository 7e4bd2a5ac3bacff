#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bluetooth/device_control/PacketText.h"
#include "modules/TempoTrainer.h"
#include "support/SimulatedAmpWorld.h"

namespace {

// The Vorove Dadu/Air: drums on/off travel on CC 122, so a test can read them off the wire.
constexpr int kPlugAir = 0;

class TempoTrainerTest : public ::testing::Test {
protected:
    TempoTrainerTest() {
        TempoTrainer::resetForTests();
        amp = &world.addAmpFor(kPlugAir);
        world.connectAndSettle(5000);
        world.clearWritten();
    }
    ~TempoTrainerTest() override { TempoTrainer::resetForTests(); }

    NuxDevice& device() { return world.control().device(); }
    TempoTrainer& trainer() { return TempoTrainer::instance(); }
    // Drum on/off control changes written since the last clear, as 0 or 1.
    std::vector<int> drumSwitches() const {
        std::vector<int> out;
        for (const BlePacket& p : world.written())
            if (p.size() == 5 && quint8(p[2]) == 0xB0 && quint8(p[3]) == 122)
                out.push_back(quint8(p[4]) ? 1 : 0);
        return out;
    }
    // Advances to each step in turn and records the time and tempo it set.
    std::vector<std::pair<qint64, double>> steps(int count) {
        std::vector<std::pair<qint64, double>> out;
        double last = device().drumsTempo();
        for (qint64 t = 0; t < 60000 && int(out.size()) < count; ++t) {
            world.clock.advance(1);
            if (device().drumsTempo() != last) {
                last = device().drumsTempo();
                out.emplace_back(world.clock.nowMs() - _started, last);
            }
        }
        return out;
    }
    void start() {
        _started = world.clock.nowMs();
        trainer().setEnable(true);
    }

    SimulatedAmpWorld world;
    SimulatedAmp* amp = nullptr;

private:
    qint64 _started = 0;
};

TEST_F(TempoTrainerTest, BeatModeStepsAfterTheBeatsAtTheTempoReached) {
    ASSERT_FALSE(trainer().enable());
    // The defaults: 80..200, step 5, every 5 beats.
    start();
    world.clock.runDue();
    EXPECT_EQ(device().drumsTempo(), 80.0);
    EXPECT_TRUE(device().drumsEnabled());
    EXPECT_EQ(drumSwitches(), std::vector<int>{1});
    // 59.9 / 80 * 5 s = 3743.75 ms, armed as 3744; then 59.9 / 85 * 5 s = 3523.5 ms.
    const auto got = steps(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(qint64(3744), 85.0));
    EXPECT_EQ(got[1], std::make_pair(qint64(3744 + 3524), 90.0));
}

TEST_F(TempoTrainerTest, TimeModeStepsEveryFewSecondsAndStopsAtTheRangeEnd) {
    trainer().changeMode = TempoChangeMode::time;
    trainer().changeUnits = 2;
    trainer().step = 10;
    trainer().range = {180, 200};
    start();
    const auto got = steps(2);
    EXPECT_EQ(got, (std::vector<std::pair<qint64, double>>{{2000, 190.0}, {4000, 200.0}}));
    // Past the end the steps go on but change nothing; the countdown keeps cycling.
    world.clearWritten();
    world.clock.advance(1000);
    EXPECT_NEAR(trainer().getTimerCountdown(), 0.5, 0.01);
    world.clock.advance(5000);
    EXPECT_EQ(device().drumsTempo(), 200.0);
    EXPECT_TRUE(world.written().empty());
}

TEST_F(TempoTrainerTest, AStepPastTheEndSetsTheEndAndALoweredEndBringsTheTempoDown) {
    trainer().changeMode = TempoChangeMode::time;
    trainer().changeUnits = 1;
    trainer().step = 10;
    trainer().range = {195, 200};
    start();
    world.clock.advance(1000);
    EXPECT_EQ(device().drumsTempo(), 200.0);
    trainer().range.end = 150;
    world.clock.advance(1000);
    EXPECT_EQ(device().drumsTempo(), 150.0);
}

TEST_F(TempoTrainerTest, StoppingSwitchesTheDrumsOffAndARestartBeginsAtTheRangeStart) {
    start();
    world.clock.advance(3744);
    ASSERT_EQ(device().drumsTempo(), 85.0);
    world.clearWritten();
    trainer().setEnable(false);
    world.clock.runDue();
    EXPECT_EQ(drumSwitches(), std::vector<int>{0});
    EXPECT_EQ(trainer().getTimerCountdown(), 0.0);
    world.clock.advance(10000);
    EXPECT_EQ(device().drumsTempo(), 85.0) << "a stopped trainer steps no more";
    start();
    EXPECT_EQ(device().drumsTempo(), 80.0);
    EXPECT_NEAR(trainer().getTimerCountdown(), 1.0, 0.001);
}

// The panels redraw on the device control's notification: told before the range start was
// set, the Tempo slider kept the old tempo until the first step, up to minutes later.
TEST_F(TempoTrainerTest, TheListenersHearOfAStartWithItsFirstTempo) {
    ASSERT_EQ(device().drumsTempo(), 120.0);
    std::vector<std::pair<bool, double>> heard;
    QObject context;
    QObject::connect(&world.control(), &NuxDeviceControl::changed, &context,
                     [&] { heard.emplace_back(trainer().enable(), device().drumsTempo()); });
    start();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), std::make_pair(true, 80.0));
}

TEST_F(TempoTrainerTest, ARangeStartAboveTheModelsMaximumIsClampedByTheModel) {
    trainer().range = {300, 320};
    start();
    EXPECT_EQ(device().drumsTempo(), device().drumsMaxTempo());
}

TEST_F(TempoTrainerTest, ADisconnectionStopsTheTrainer) {
    start();
    world.ble->dropLink(amp->config().deviceId);
    world.clock.advance(10000);
    EXPECT_FALSE(trainer().enable());
    EXPECT_EQ(trainer().getTimerCountdown(), 0.0);
    // Drums left on would read as drums started elsewhere and start a following panel.
    EXPECT_FALSE(device().drumsEnabled());
}

// The step tells the device control's listeners of its tempo and then arms the next one;
// a listener that stopped the trainer in that notification (the Drums tab seeing the
// drums off, a panel following them, a link lost on the step's write) was overridden by
// the arming, and the trainer, shown stopped with the drums off, stepped the amplifier
// to the range end.
TEST(TempoTrainerStep, AStopInsideTheTrainersOwnStepLeavesNoStepArmed) {
    const struct {
        const char* name;
        std::function<void(SimulatedAmpWorld&, SimulatedAmp&)> inTheStep;
        bool runningAfter;
    } cases[] = {
        {"a Stop", [](auto&, auto&) { TempoTrainer::instance().setEnable(false); }, false},
        {"the drums switched off and the follow rule",
         [](SimulatedAmpWorld& w, auto&) {
             w.control().device().setDrumsEnabled(false);
             TempoTrainer::instance().followDrums();
         },
         false},
        {"the link dropping",
         [](SimulatedAmpWorld& w, SimulatedAmp& amp) {
             w.ble->clearAdvertisements();
             w.ble->dropLink(amp.config().deviceId);
         },
         false},
        {"a stop and a new start",
         [](auto&, auto&) {
             TempoTrainer::instance().setEnable(false);
             TempoTrainer::instance().setEnable(true);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAmpWorld world;
        SimulatedAmp& amp = world.addAmpFor(kPlugAir);
        world.connectAndSettle(5000);
        TempoTrainer::resetForTests();
        TempoTrainer& trainer = TempoTrainer::instance();
        NuxDevice& device = world.control().device();
        trainer.changeMode = TempoChangeMode::time;
        trainer.changeUnits = 2;
        world.clock.advance(100);
        const size_t idle = world.clock.pending();
        bool inStep = false;
        QObject context;
        QObject::connect(&world.control(), &NuxDeviceControl::changed, &context, [&] {
            if (inStep && device.drumsTempo() == 85.0) {
                inStep = false;
                c.inTheStep(world, amp);
            }
        });
        trainer.setEnable(true);
        inStep = true;
        world.clock.advance(2000);
        ASSERT_FALSE(inStep) << "the step came";
        EXPECT_EQ(trainer.enable(), c.runningAfter);
        if (c.runningAfter) {
            // Only the new start's step is armed: 85 after 2 s, 90 after 4 s, no more.
            EXPECT_EQ(device.drumsTempo(), 80.0);
            world.clock.advance(2000);
            EXPECT_EQ(device.drumsTempo(), 85.0);
            world.clock.advance(1999);
            EXPECT_EQ(device.drumsTempo(), 85.0);
            world.clock.advance(1);
            EXPECT_EQ(device.drumsTempo(), 90.0);
            trainer.setEnable(false);
        }
        world.clock.advance(100);
        if (world.control().isConnected())
            EXPECT_EQ(world.clock.pending(), idle) << "no step armed";
        const double tempo = device.drumsTempo();
        world.clearWritten();
        world.clock.advance(60000);
        EXPECT_EQ(device.drumsTempo(), tempo) << "a stopped trainer steps no more";
        EXPECT_EQ(trainer.getTimerCountdown(), 0.0);
        // Only the battery requests of the Vorove Dadu/Air go on.
        const QStringList sent = packetTexts(world.written()).filter(QStringLiteral("CC "));
        EXPECT_TRUE(sent.isEmpty()) << sent.join(" | ").toStdString();
        TempoTrainer::resetForTests();
    }
}

// Drums stored as playing while the amplifier is away (a hotkey during a drop, or before
// any amplifier came) reach nothing, so the rule of a panel that follows them starts
// nothing: the trainer showed Stop and a climbing tempo with no amplifier to play it.
TEST(TempoTrainerStep, TheFollowRuleStartsNothingWhileTheAmplifierIsAway) {
    for (const bool everConnected : {true, false}) {
        SCOPED_TRACE(everConnected ? "after a drop" : "before any amplifier");
        SimulatedAmpWorld world;
        if (everConnected) {
            SimulatedAmp& amp = world.addAmpFor(kPlugAir);
            world.connectAndSettle(5000);
            world.ble->clearAdvertisements();
            world.ble->dropLink(amp.config().deviceId);
            world.clock.advance(100);
            ASSERT_FALSE(world.control().isConnected());
        }
        TempoTrainer::resetForTests();
        NuxDevice& device = world.control().device();
        device.setDrumsEnabled(true);
        TempoTrainer::instance().followDrums();
        EXPECT_FALSE(TempoTrainer::instance().enable());
        world.clock.advance(10000);
        EXPECT_EQ(device.drumsTempo(), 120.0);
        TempoTrainer::resetForTests();
    }
}

TEST(TempoTrainerConfig, TheFiveSettingsSurviveARestartAndBadOnesFallBack) {
    SimulatedAmpWorld world;
    TempoTrainer::resetForTests();
    {
        TempoTrainer& t = TempoTrainer::instance();
        t.range = {60, 150};
        t.step = 3;
        t.changeMode = TempoChangeMode::time;
        t.changeUnits = 7;
        t.saveConfig();
    }
    TempoTrainer::resetForTests();
    {
        TempoTrainer& t = TempoTrainer::instance();
        EXPECT_EQ(t.range, (SliderRangeValues{60, 150}));
        EXPECT_EQ(t.step, 3);
        EXPECT_EQ(t.changeMode, TempoChangeMode::time);
        EXPECT_EQ(t.changeUnits, 7);
        EXPECT_FALSE(t.enable()) << "the running state is never stored";
    }
    // Hand-edited values of the wrong type, and a mode that names nothing.
    auto& prefs = SharedPrefs::instance();
    prefs.setValue("trainerStep", Json("fast"));
    prefs.setValue("trainerChangeUnits", Json(2.5));
    prefs.setValue("trainerTempoMin", Json("slow"));
    prefs.setInt("trainerChangeMode", 7);
    TempoTrainer::resetForTests();
    {
        TempoTrainer& t = TempoTrainer::instance();
        EXPECT_EQ(t.step, 5);
        EXPECT_EQ(t.changeUnits, 5);
        EXPECT_EQ(t.range.start, 80.0);
        EXPECT_EQ(t.changeMode, TempoChangeMode::beat);
    }
    TempoTrainer::resetForTests();
}

// Values the panel cannot set, written by hand: 0 units armed a 0 ms step that re-armed at
// once forever, and a step of 0 never moved the tempo.
TEST(TempoTrainerConfig, OutOfRangeSettingsReadAsTheirDefaults) {
    struct Row {
        const char* name;
        const char* key;
        Json value;
    };
    const Row rows[] = {
        {"no units", "trainerChangeUnits", Json(0)},
        {"negative units", "trainerChangeUnits", Json(-3)},
        {"units past the slider", "trainerChangeUnits", Json(101)},
        {"no step", "trainerStep", Json(0)},
        {"negative step", "trainerStep", Json(-5)},
        {"step past the slider", "trainerStep", Json(21)},
        {"start below the drums' lowest", "trainerTempoMin", Json(0.0)},
        {"range backwards", "trainerTempoMin", Json(250.0)},
        {"negative mode", "trainerChangeMode", Json(-1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimulatedAmpWorld world;
        TempoTrainer::resetForTests();
        SharedPrefs::instance().setValue(row.key, row.value);
        TempoTrainer& t = TempoTrainer::instance();
        EXPECT_EQ(t.changeUnits, 5);
        EXPECT_EQ(t.step, 5);
        EXPECT_EQ(t.range, (SliderRangeValues{80, 200}));
        EXPECT_EQ(t.changeMode, TempoChangeMode::beat);
        TempoTrainer::resetForTests();
    }
}

TEST(TempoTrainerConfig, ZeroUnitsLeaveTheLoopIdle) {
    SimulatedAmpWorld world;
    world.addAmpFor(kPlugAir);
    world.connectAndSettle(5000);
    TempoTrainer::resetForTests();
    SharedPrefs::instance().setInt("trainerChangeMode", 1);
    SharedPrefs::instance().setInt("trainerChangeUnits", 0);
    TempoTrainer& t = TempoTrainer::instance();
    t.setEnable(true);
    // A 0 ms timer would fire at every turn of the loop; 5 s steps fire once in 5 s.
    int fired = 0;
    double last = world.control().device().drumsTempo();
    for (int i = 0; i < 5000; ++i) {
        world.clock.advance(1);
        if (world.control().device().drumsTempo() != last) {
            ++fired;
            last = world.control().device().drumsTempo();
        }
    }
    EXPECT_EQ(fired, 1);
    t.setEnable(false);
    TempoTrainer::resetForTests();
}

}  // namespace
