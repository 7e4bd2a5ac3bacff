/*
 * Tests the page that calibrates audio latency by looping a click track and switching the
 * amplifier's channel at a set point in each pass. The tests play the part of the audio player by
 * emitting positions, or let virtual time run, and then read the switches back from the bytes
 * written to the simulated amplifier. The switch point is the latency plus 500 ms, and the other
 * cases cover when nothing may be switched, when the latency is stored, and what is restored on
 * leaving. The output probe is replaced for all tests and reset by the fixture's destructor.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QSlider>

#include "UI/pages/calibration/Calibration.h"
#include "UI/pages/settings/AdvancedSettings.h"
#include "UI/pages/settings/SettingsWorld.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"
#include "audio/AudioOutputProbe.h"
#include "platform/FileRewriter.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeAudioPlayer.h"

namespace {

class CalibrationTest : public SettingsTest {
protected:
    CalibrationTest() {
        // The probe reads the member each time it is asked, so a test can change audioOutput after
        // construction, as long as it does so before open().
        AudioOutputProbe::setForTests([this] { return audioOutput; });
        // One second in microseconds: the length of a pass of the looped track.
        players.defaultSource.durationUs = 1'000'000;
        amp = &world.addAmpFor(1);
        world.connectAndSettle();
    }
    // Reaches the page as a user would, through the settings tiles. The clock then passes the
    // start delay so that the player exists, and the written data is cleared so that switches()
    // counts only what the test causes.
    Calibration* open() {
        tab();
        row("Advanced Settings")->click();
        for (SettingsTile* t : tab().navigator()->topPage()->findChildren<SettingsTile*>())
            if (t->title() == "Calibrate BT Audio Latency") t->click();
        auto* page = qobject_cast<Calibration*>(tab().navigator()->topPage());
        world.clock.advance(Calibration::startDelayMs);
        world.clearWritten();
        return page;
    }
    // The channels the amplifier was switched to since the last clearWritten().
    std::vector<int> switches() const {
        std::vector<int> channels;
        // A switch is a four-byte packet whose third byte is 0xC0, the MIDI program change status,
        // and whose fourth is the channel, counted from 0. Longer packets, such as preset data,
        // are left out.
        for (const QByteArray& p : world.written())
            if (p.size() == 4 && quint8(p[2]) == 0xC0) channels.push_back(quint8(p[3]));
        return channels;
    }
    // Player positions are in microseconds: at(page, 500) emits 500000.
    void at(Calibration* page, qint64 ms) { Q_EMIT page->player()->positionChanged(ms * 1000); }
    // Reads the value from the file, not from memory. Preferences must be loaded and pending
    // writes finished first, or an older file would be read. A key never stored gives a null Json.
    Json storedLatency() {
        EXPECT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        return readFileJson(world.data.file("prefs.json")).value("audioLatency", Json());
    }

    // The probe's lambda holds a pointer to this fixture, so it must not outlive it.
    ~CalibrationTest() override { AudioOutputProbe::setForTests(nullptr); }

    FakeAudioPlayerFactory players;
    bool audioOutput = true;
    SimulatedAmp* amp = nullptr;
};

TEST_F(CalibrationTest, LoopsTheClickTrackFromItsOwnFile) {
    Calibration* page = open();
    ASSERT_TRUE(page);
    FakeAudioPlayer* player = players.last();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag, Calibration::assetUri());
    EXPECT_TRUE(player->loopOne);
    EXPECT_EQ(player->playCalls, 1);
    EXPECT_EQ(player->periodMs, 1);
    QFile file(player->uri);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << player->uri.toStdString();
    EXPECT_EQ(file.read(4), "RIFF") << "a WAV file";
    EXPECT_EQ(page->errorText(), QString()) << "an output to hear it on: nothing to say";
}

// Loading the audio framework took seconds before the page appeared at all.
TEST_F(CalibrationTest, ThePageShowsBeforeTheClickTrackIsOpened) {
    bool probed = false;
    // Replaces the fixture's probe to record the moment it is asked. The steps of open() are
    // repeated here without its clock advance, because the state before the start delay is what is
    // tested.
    AudioOutputProbe::setForTests([&probed] {
        probed = true;
        return true;
    });
    tab();
    row("Advanced Settings")->click();
    for (SettingsTile* t : tab().navigator()->topPage()->findChildren<SettingsTile*>())
        if (t->title() == "Calibrate BT Audio Latency") t->click();
    auto* page = qobject_cast<Calibration*>(tab().navigator()->topPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(probed);
    EXPECT_EQ(page->player(), nullptr);
    world.clock.advance(Calibration::startDelayMs);
    EXPECT_TRUE(probed);
    ASSERT_NE(page->player(), nullptr);
    EXPECT_EQ(players.last()->playCalls, 1);
}

// The switches are only worth anything beside a click the user hears: without one they
// only took the amplifier off its channel, once a second.
TEST_F(CalibrationTest, WithoutAnAudioOutputItSaysSoAndSwitchesNothing) {
    audioOutput = false;
    Calibration* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->errorText(), Calibration::noOutputText());
    // Red on the page was 4.37:1.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->text() == Calibration::noOutputText())
            EXPECT_GE(text_contrast::contrastRatio(l->palette().color(QPalette::WindowText),
                                                   AppColors::pageBackground),
                      text_contrast::readableRatio);
    // Five virtual seconds would hold five passes, so a page that switched in spite of the missing
    // output would be caught.
    world.clock.advance(5000);
    EXPECT_TRUE(switches().empty());
    tab().navigator()->back();
    EXPECT_TRUE(switches().empty()) << "nothing to put back";
}

TEST_F(CalibrationTest, AClickTrackThatDoesNotOpenSwitchesNothing) {
    players.defaultSource.failText = QStringLiteral("no decoder");
    Calibration* page = open();
    ASSERT_TRUE(page);
    world.clock.advance(10);
    EXPECT_NE(page->errorText(), QString());
    // A position past the switch point is forced in, so a failed track is shown to block the
    // switch even when positions arrive.
    at(page, 600);
    world.clock.advance(3000);
    EXPECT_TRUE(switches().empty());
}

TEST_F(CalibrationTest, SwitchesTheChannelOncePerPassAtLatencyPlus500) {
    Calibration* page = open();
    ASSERT_TRUE(page);
    // With latency 0 the point is 500. At 499 nothing happens, 500 switches to channel 1, and 501
    // and 900 fall in the same pass and add nothing.
    at(page, 499);
    EXPECT_TRUE(switches().empty());
    at(page, 500);  // the flag clears only strictly below the point
    at(page, 501);
    at(page, 900);
    EXPECT_EQ(switches(), std::vector<int>{1});
    for (int pass = 0; pass < 2; ++pass) {
        // Position 3 lies below the point and arms the next switch; 650 carries it out. The two
        // passes go on from channel 1 to 2 and then wrap round to 0.
        at(page, 3);
        at(page, 650);
    }
    EXPECT_EQ(switches(), (std::vector<int>{1, 2, 0}));

    // The player's own positions, in virtual time: one switch per second-long pass.
    world.clearWritten();
    world.clock.advance(3000);
    EXPECT_EQ(switches().size(), 3u);
}

TEST_F(CalibrationTest, DraggingMovesTheSwitchPointAndOnlyTheReleaseStores) {
    Calibration* page = open();
    ASSERT_TRUE(page);
    // Holding the slider down mimics a drag: the new value moves the switch point at once, but is
    // stored only on release.
    page->slider()->setSliderDown(true);
    page->slider()->setValue(400);
    EXPECT_EQ(page->latency(), 400);
    EXPECT_EQ(storedLatency(), Json()) << "not stored while held";
    at(page, 0);
    // With latency 400 the point is 400 + 500 = 900, so 899 is still too early.
    at(page, 899);
    EXPECT_TRUE(switches().empty());
    at(page, 900);
    EXPECT_EQ(switches(), std::vector<int>{1});

    page->slider()->setSliderDown(false);
    EXPECT_EQ(storedLatency(), Json(400));
    // A key step is finished at once.
    page->slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(storedLatency(), Json(399));
}

TEST_F(CalibrationTest, StartsFromTheStoredLatency) {
    // Set before the page opens, since the page takes its starting value from it. The point
    // becomes 120 + 500 = 620.
    SharedPrefs::instance().setInt("audioLatency", 120);
    Calibration* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->slider()->value(), 120);
    at(page, 619);
    EXPECT_TRUE(switches().empty());
    at(page, 620);
    EXPECT_EQ(switches(), std::vector<int>{1});
}

TEST_F(CalibrationTest, LeavingStopsTheClickAndRestoresTheChannelWithItsPreset) {
    Calibration* page = open();
    ASSERT_TRUE(page);
    FakeAudioPlayer* player = players.last();
    // Noted before the first switch, as this is the channel that leaving has to bring back.
    const int before = world.control().device().selectedChannel();
    at(page, 600);
    ASSERT_EQ(switches(), std::vector<int>{1});
    // An amplifier that tells of the switch: the editor follows it to channel 1.
    amp->changeChannel(1);
    world.clock.advance(100);
    ASSERT_EQ(world.control().device().selectedChannel(), 1);
    // Clears the calibration switch, so that only what leaving the page sends is checked below.
    world.clearWritten();
    tab().navigator()->back();
    EXPECT_EQ(player->stopCalls, 1);
    EXPECT_TRUE(player->disposed);
    EXPECT_EQ(switches(), std::vector<int>{before}) << "the channel from before the page";
    EXPECT_EQ(world.control().device().selectedChannel(), before);
    // The channel switch is a single packet; more than five show that preset data was sent as
    // well.
    EXPECT_GT(world.written().size(), 5u) << "the channel's whole preset follows";
    widget_events::flushDeletes();
    EXPECT_EQ(tab().navigator()->depth(), 1) << "back on the advanced settings";
}

}  // namespace
