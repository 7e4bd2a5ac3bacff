/*
 * Drives the device settings pages as a user would, by row clicks and slider signals, and checks
 * three things after a step: the bytes written to a simulated amplifier, the values stored in the
 * device's record, and what the page shows. A typical test connects a model, builds the tab, opens
 * a page by its row title, acts on it and reads the log of written packets. That log is shared and
 * grows until it is cleared, so a test that counts packets clears it before the step it measures.
 * Replies and timeouts run on the world's simulated clock, so an answer is seen after the clock is
 * advanced. Later groups of tests drop the link with a page or dialog open and check that it
 * locks, explains itself and recovers.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "UI/pages/settings/SettingsWorld.h"
#include "UI/pages/settings/devices/DeviceSettingsBlocks.h"
#include "UI/pages/settings/devices/PlugAirUsbSettings.h"
#include "UI/pages/settings/devices/PlugProEQSettings.h"
#include "UI/pages/settings/devices/PlugProMicSettings.h"
#include "UI/pages/settings/devices/PlugProUsbSettings.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/ThickSlider.h"
#include "UI/widgets/common/VerticalThickSlider.h"
#include "UI/widgets/presets/EqualizerEditor.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpace.h"
#include "bluetooth/devices/NuxPlugProConfiguration.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "support/SimulatedPlugProAmp.h"

namespace {

// The values are indexes into the world's models, passed to addAmpFor(), model() and
// setDeviceIndex(), and openPageName() also uses them as array positions. They must therefore keep
// these numbers, gaps included.
enum Model { PlugAir = 0, RoduVod = 1, Space = 2, LiteMk2 = 6, Mighty8BTMk2 = 7 };

class DevicePagesTest : public SettingsTest {
protected:
    // Connects a simulated amplifier of that model and returns it. setUp runs before the link is
    // made, so the values it puts in the settings are the ones the amplifier holds when it is
    // first read. Packets written while connecting are cleared at the end, so a test's counts
    // start from zero.
    SimulatedAmp& connect(Model model, std::function<void(SimulatedAmp&)> setUp = {}) {
        SimulatedAmp& amp = world.addAmpFor(model);
        if (setUp) setUp(amp);
        // These two models get the extra simulator holding the EQ groups, and it has to exist
        // before the connection starts. With other models pro stays null, so their tests must not
        // use it.
        if (model == RoduVod || model == Space) pro = std::make_unique<SimulatedPlugProAmp>(amp);
        world.connectAndSettle();
        EXPECT_TRUE(world.control().isConnected());
        world.clearWritten();
        return amp;
    }
    // Opens the page behind a row of the tab's block.
    template <class Page>
    Page* open(const QString& rowTitle) {
        // The result is nullptr both when there is no such row and when the page on top is of
        // another type, so callers assert on it before use. With QWidget as Page the type check
        // tells nothing about which page was opened.
        SettingsTile* r = row(rowTitle);
        if (!r) return nullptr;
        r->click();
        return qobject_cast<Page*>(tab().navigator()->topPage());
    }
    // The values sent on a control change number since the last clearWritten().
    std::vector<int> sentCC(int cc) const {
        // A control change packet is five bytes: two header bytes, 0xB0, the number and the value.
        // For example 80 80 b0 58 02 is value 2 on number 88. The casts to quint8 matter because a
        // plain char may be signed, and 0xB0 would then compare as negative. Values come back in
        // sending order, so tests can check the sequence too.
        std::vector<int> values;
        for (const QByteArray& p : world.written())
            if (p.size() == 5 && quint8(p[2]) == 0xB0 && quint8(p[3]) == cc)
                values.push_back(quint8(p[4]));
        return values;
    }
    // Returns whole packets of the given SysEx command, oldest first. The size check makes index 9
    // readable for both forms. For example, in 80 80 f0 43 58 70 1b ... the byte at 3 is 0x43, so
    // the command is read at 6: 0x1b, which is 27.
    std::vector<QByteArray> sentSysEx(int command) const {
        std::vector<QByteArray> out;
        for (const QByteArray& p : world.written())
            if (p.size() > 9 && quint8(p[2]) == 0xF0) {
                // The Rodu Vod form has its command at 6, the Vorove Dadu/Air form at 9.
                const bool pro = quint8(p[3]) == 0x43;
                if (quint8(p[pro ? 6 : 9]) == command) out.push_back(p);
            }
        return out;
    }
    // The cast is to a reference, so it throws std::bad_cast if the current device's record is of
    // another kind. The Lite MkII's record passes it as well as the Rodu Vod's.
    NuxPlugProConfiguration& proConfig() {
        return dynamic_cast<NuxPlugProConfiguration&>(world.control().device().config());
    }
    // Emits the slider's signal directly, as a pointer movement would. A disabled slider still
    // emits this way, which lets tests check that the page's own handler refuses a value. With
    // skip true the movement is a thinned one, which some pages store without sending.
    static void drag(ThickSlider* s, double value, bool skip) { Q_EMIT s->changed(value, skip); }

    std::unique_ptr<SimulatedPlugProAmp> pro;
};

// ---- Rodu Vod USB page ------------------------------------------------------------------------

TEST_F(DevicePagesTest, RoduVodUsbRouteKeepsLoopbackOnlyOnNormal) {
    // 17 is mode 1 plus 16 for loopback, so the page must split it into the Normal button and a
    // checked loopback row.
    connect(RoduVod, [](SimulatedAmp& amp) { amp.settings().usbMode = 17; });
    tab();
    auto* page = open<PlugProUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->routeControl()->markedIndex(), 0) << "Normal";
    EXPECT_TRUE(page->loopbackRow()->isChecked());
    EXPECT_TRUE(page->loopbackRow()->isEnabled());
    EXPECT_EQ(page->picture()->asset(), "assets/images/route_normal.png");

    // Button positions are not mode numbers: button 0 sends 1, button 1 sends 2 and button 2 sends
    // 0.
    page->routeControl()->button(1)->click();
    EXPECT_EQ(world.written().back(), QByteArray::fromHex("8080b05802"));
    EXPECT_EQ(page->routeControl()->markedIndex(), 1);
    EXPECT_FALSE(page->loopbackRow()->isEnabled()) << "no loopback on Reamp";
    EXPECT_FALSE(page->dryWetSlider()->isSliderEnabled());
    EXPECT_EQ(page->picture()->asset(), "assets/images/route_reamp.png");

    // The loopback flag is read from the stored mode, which Reamp cleared.
    page->routeControl()->button(0)->click();
    EXPECT_EQ(world.written().back(), QByteArray::fromHex("8080b05801"));
    page->loopbackRow()->click();
    EXPECT_EQ(world.written().back(), QByteArray::fromHex("8080b05811"));
    // From the stored 17 this sends 0, not 16: the loopback flag goes along with the Normal mode.
    page->routeControl()->button(2)->click();
    EXPECT_EQ(sentCC(88), (std::vector<int>{2, 1, 17, 0}));
}

TEST_F(DevicePagesTest, RoduVodUsbLevelsReadInDecibelsAndSendOnlyUnthinnedMovements) {
    connect(RoduVod, [](SimulatedAmp& amp) {
        amp.settings().usbMode = 1;
        amp.settings().usbRecording = 33;
        amp.settings().usbPlayback = 33;
        amp.settings().usbDryWet = 70;
    });
    tab();
    auto* page = open<PlugProUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(page);
    // Levels 0 to 100 map onto -12 to 12 db, 0.24 db a step: 33 gives -12 + 7.92 = -4.08.
    EXPECT_EQ(page->recordingSlider()->valueText(), "-4.08 db");
    EXPECT_EQ(page->playbackSlider()->valueText(), "-4.08 db");
    EXPECT_EQ(page->dryWetSlider()->valueText(), "70%");
    EXPECT_EQ(PlugProUsbSettings::levelLabel(0), "-12.00 db");
    EXPECT_EQ(PlugProUsbSettings::levelLabel(100), "12.00 db");

    // A thinned movement updates the record, rounded to a whole number, but sends nothing. The end
    // of the drag sends its value, so the amplifier gets the final position even if the last
    // movements were thinned: 41.0 goes out as 41 and 41.6 as 42.
    drag(page->recordingSlider(), 40.4, true);
    EXPECT_EQ(proConfig().usbRecordingVolume, 40) << "stored";
    EXPECT_TRUE(sentCC(86).empty()) << "a thinned movement is not sent";
    drag(page->recordingSlider(), 41.0, false);
    Q_EMIT page->recordingSlider()->dragEnded(41.6);
    EXPECT_EQ(sentCC(86), (std::vector<int>{41, 42}));
    drag(page->playbackSlider(), 10, false);
    drag(page->dryWetSlider(), 20, false);
    EXPECT_EQ(sentCC(87), std::vector<int>{10});
    EXPECT_EQ(sentCC(89), std::vector<int>{20});
    EXPECT_EQ(page->dryWetSlider()->valueText(), "20%");

    // On Reamp the greyed dry/wet takes no value, not even a typed one.
    page->routeControl()->button(1)->click();
    // The signal is emitted although the slider is disabled, so the refusal has to come from the
    // page's handler. Both the packet list and the record must still hold the earlier 20.
    drag(page->dryWetSlider(), 90, false);
    EXPECT_EQ(sentCC(89), std::vector<int>{20});
    EXPECT_EQ(proConfig().usbDryWet, 20);
}

TEST_F(DevicePagesTest, UsbPageBeforeTheAmplifierReportsShowsTheRecordDefaults) {
    for (Model m : {RoduVod, LiteMk2}) {
        SCOPED_TRACE(int(m));
        // Selects the device without a link, so the page is built from the record's defaults
        // alone. A level of 50 is the middle of the scale and reads 0.00 db.
        world.control().setDeviceIndex(m);
        PlugProUsbSettings page;
        EXPECT_EQ(page.routeControl()->markedIndex(), 0) << "mode 1 is Normal";
        EXPECT_FALSE(page.loopbackRow()->isChecked());
        for (ThickSlider* s : {page.recordingSlider(), page.playbackSlider()})
            EXPECT_EQ(s->valueText(), "0.00 db");
        // Disconnected: greyed, so nothing is stored that the amplifier does not hold.
        EXPECT_FALSE(page.routeControl()->isEnabled());
    }
}

TEST_F(DevicePagesTest, LiteMk2UsbPageStoresInItsOwnRecordAndSends) {
    connect(LiteMk2);
    tab();
    auto* page = open<PlugProUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(page);
    page->routeControl()->button(1)->click();
    drag(page->playbackSlider(), 75, false);
    EXPECT_EQ(sentCC(88), std::vector<int>{2});
    EXPECT_EQ(sentCC(87), std::vector<int>{75});
    // Button 1 is mode 2 here as on the Rodu Vod, and the change lands in the record of the
    // connected device.
    EXPECT_EQ(proConfig().usbMode, 2);
    EXPECT_EQ(proConfig().usbPlaybackVolume, 75);
}

// The Lite MkII never sends its USB settings: the page once showed its defaults as if
// the amplifier held them.
TEST_F(DevicePagesTest, UsbPageSaysWhenTheValuesWereNeverReadFromTheAmplifier) {
    connect(LiteMk2);
    tab();
    auto* page = open<PlugProUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(page);
    // isVisibleTo() asks whether the note would show if the page did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(page->unknownNote()->isVisibleTo(page));
    EXPECT_FALSE(proConfig().usbSettingsRead);
}

TEST_F(DevicePagesTest, UsbPageReadFromTheAmplifierNeedsNoNote) {
    connect(RoduVod);
    tab();
    auto* page = open<PlugProUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(page);
    EXPECT_TRUE(proConfig().usbSettingsRead);
    EXPECT_FALSE(page->unknownNote()->isVisibleTo(page));
}

// ---- Rodu Vod microphone page -----------------------------------------------------------------

TEST_F(DevicePagesTest, MicrophoneGateSlidersAreLockedWhileTheGateIsOff) {
    connect(RoduVod, [](SimulatedAmp& amp) { amp.settings().micVolume = 33; });
    tab();
    auto* page = open<PlugProMicSettings>("Microphone Settings");
    ASSERT_TRUE(page);
    // This page shows one decimal, so level 33 reads -4.1 where the USB page reads -4.08.
    EXPECT_EQ(page->levelSlider()->valueText(), "-4.1 db");
    EXPECT_EQ(PlugProMicSettings::micLevelLabel(50), "0.0 db");

    page->muteRow()->click();
    EXPECT_EQ(sentCC(85), std::vector<int>{1});
    EXPECT_TRUE(proConfig().micMute);
    // Every level movement is sent, thinned or not.
    drag(page->levelSlider(), 60, true);
    drag(page->levelSlider(), 61, true);
    EXPECT_EQ(sentCC(84), (std::vector<int>{60, 61}));

    EXPECT_FALSE(page->sensitivitySlider()->isSliderEnabled());
    EXPECT_FALSE(page->decaySlider()->isSliderEnabled());
    // These signals get past the disabled state of the sliders. The handler must send nothing,
    // keep the stored 50 and move the slider back to it, or the page would show a sensitivity that
    // the amplifier was not given.
    drag(page->sensitivitySlider(), 80, false);
    drag(page->decaySlider(), 80, false);
    EXPECT_TRUE(sentCC(109).empty());
    EXPECT_TRUE(sentCC(110).empty());
    EXPECT_EQ(proConfig().micNoiseGateSens, 50);
    EXPECT_EQ(page->sensitivitySlider()->value(), 50.0) << "the slider went back";

    page->gateRow()->click();
    EXPECT_EQ(sentCC(108), std::vector<int>{1});
    EXPECT_TRUE(page->sensitivitySlider()->isSliderEnabled());
    // With the gate on, movements flagged as thinned are sent too, unlike the USB levels, which
    // wait for an unthinned movement or the end of the drag.
    drag(page->sensitivitySlider(), 80, true);
    drag(page->decaySlider(), 20, true);
    EXPECT_EQ(sentCC(109), std::vector<int>{80});
    EXPECT_EQ(sentCC(110), std::vector<int>{20});
    EXPECT_EQ(page->sensitivitySlider()->valueText(), "80");
}

// ---- reset -------------------------------------------------------------------------------------

class PresetResetTest : public DevicePagesTest, public ::testing::WithParamInterface<Model> {};

// The reset needs a confirmation: Cancel must leave the amplifier's reset count at 0, and Reset
// must raise it to exactly 1. The clock is advanced before each count because a command needs
// simulated time to arrive.
TEST_P(PresetResetTest, AsksFirstAndReloadsThePresets) {
    SimulatedAmp& amp = connect(GetParam());
    tab();
    int begins = 0;
    // The listener is attached after connect(), so the first connection's own begin is not counted
    // and the single one expected below comes from the reset.
    QObject::connect(&world.control(), &NuxDeviceControl::connectStatus, &tab(),
                     [&](DeviceConnectionState s) {
                         if (s == DeviceConnectionState::connectionBegin) ++begins;
                     });
    row("Reset Device Presets")->click();
    AppDialog* d = lastDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->titleLabel()->text(), "Reset device presets");
    d->button("Cancel")->click();
    world.clock.advance(100);
    EXPECT_EQ(amp.resets(), 0);

    row("Reset Device Presets")->click();
    d = lastDialog();
    ASSERT_TRUE(d);
    d->button("Reset")->click();
    world.clock.advance(100);
    EXPECT_EQ(amp.resets(), 1);
    world.clock.advance(3000);
    EXPECT_EQ(begins, 1) << "the connection progress shows again";
}

INSTANTIATE_TEST_SUITE_P(RoduVodAndPlugAirProtocols, PresetResetTest,
                         ::testing::Values(RoduVod, PlugAir, LiteMk2));

// ---- Vorove Dadu/Air ----------------------------------------------------------------------------

TEST_F(DevicePagesTest, PlugAirLevelsSendSevenBitValuesAndReampIsCodeZero) {
    connect(PlugAir);
    tab();
    auto* page = open<PlugAirUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(page);
    // The percentage is scaled to 127 and the fraction dropped: 50 gives 63.5 and is sent as 63, 1
    // gives 1.27 and is sent as 1. The log is cleared in each pass, so each list holds one value.
    const struct {
        double level;
        int sent;
    } levels[] = {{50, 63}, {100, 127}, {1, 1}, {0, 0}};
    for (const auto& l : levels) {
        world.clearWritten();
        drag(page->inputSlider(), l.level, false);
        drag(page->outputSlider(), l.level, false);
        EXPECT_EQ(sentCC(7), std::vector<int>{l.sent}) << l.level;
        EXPECT_EQ(sentCC(47), std::vector<int>{l.sent}) << l.level;
    }
    EXPECT_EQ(page->inputSlider()->valueText(), "0%");

    world.clearWritten();
    // Reamp is button 1 here as well, but this model sends it as 0 on number 46, while the Rodu
    // Vod sends 2 on number 88.
    page->routeControl()->button(1)->click();
    EXPECT_EQ(sentCC(46), std::vector<int>{0});
    EXPECT_EQ(page->picture()->asset(), "assets/images/route_reamp.png");
}

TEST_F(DevicePagesTest, PlugAirBeforeTheReportShowsReampAndLockedControls) {
    tab();
    auto& plug = dynamic_cast<NuxMightyPlug&>(world.model(PlugAir));
    plug.plugConfig().usbMode = 0;
    PlugAirUsbSettings page;
    EXPECT_EQ(page.routeControl()->markedIndex(), 1) << "mode 0 is Reamp";

    plug.config().ecoMode = true;
    // The first tab was built before the flag was set in the record, so a new one is built to read
    // it.
    newTab();
    ASSERT_TRUE(row("Eco Mode"));
    EXPECT_TRUE(row("Eco Mode")->isChecked()) << "shows the stored flag";
    row("Eco Mode")->click();
    EXPECT_TRUE(row("Eco Mode")->isChecked()) << "but does not move while disconnected";
    EXPECT_TRUE(plug.ecoMode());
}

TEST_F(DevicePagesTest, PlugAirEcoModeAndCurveDialogReachTheAmplifier) {
    SimulatedAmp& amp = connect(PlugAir);
    tab();
    auto& plug = dynamic_cast<NuxMightyPlug&>(world.control().device());
    ASSERT_TRUE(row("Eco Mode")->isEnabled());
    row("Eco Mode")->click();
    world.clock.advance(100);
    EXPECT_TRUE(plug.ecoMode());
    EXPECT_TRUE(amp.settings().ecoMode);
    ASSERT_EQ(sentSysEx(5).size(), 1u);

    EXPECT_EQ(row("Bluetooth Audio EQ")->subtitle(), "Normal");
    // Counts the curve messages alone. Eco mode uses command 5 too, so the byte at 10 has to be
    // 0x40 for a message to count, and the curve number is then read at 12. The clock runs first
    // so that messages still waiting to go out are included.
    const auto curvesSent = [&] {
        world.clock.advance(100);
        std::vector<int> sent;
        for (const QByteArray& p : sentSysEx(5))
            if (p.size() > 12 && quint8(p[10]) == 0x40) sent.push_back(quint8(p[12]));
        return sent;
    };
    world.clearWritten();
    row("Bluetooth Audio EQ")->click();
    OptionDialog* d = lastOptionDialog();
    ASSERT_TRUE(d);
    // Three curve messages are expected in all: 5 and 7 as they are tried, then 0 from Cancel,
    // which restores the curve in use when the dialog opened.
    d->choose(5);
    d->choose(7);
    world.clock.advance(100);
    EXPECT_EQ(amp.settings().btEq, 7) << "each curve is heard while choosing";
    d->cancelButton()->click();
    EXPECT_EQ(curvesSent().size(), 3u);
    EXPECT_EQ(amp.settings().btEq, 0) << "Cancel put the curve of before back";
    EXPECT_EQ(row("Bluetooth Audio EQ")->subtitle(), "Normal");

    world.clearWritten();
    row("Bluetooth Audio EQ")->click();
    d = lastOptionDialog();
    d->choose(2);
    d->confirmButton()->click();
    EXPECT_EQ(curvesSent().size(), 2u) << "OK sends the chosen curve a second time";
    EXPECT_EQ(amp.settings().btEq, 2);
    EXPECT_EQ(row("Bluetooth Audio EQ")->subtitle(), "Blues");

    // Dismissed with Escape: the curve tried last must not stay on.
    row("Bluetooth Audio EQ")->click();
    d = lastOptionDialog();
    d->choose(8);
    // Escape ends in reject(), which is virtual, so calling it through QDialog runs the dialog's
    // own handling. Curve 8 must give way to 2, the curve confirmed just before.
    static_cast<QDialog*>(d)->reject();
    world.clock.advance(100);
    EXPECT_EQ(amp.settings().btEq, 2);
}

// A curve dialog left open as the link goes stored each choice in the record and showed it
// taken while nothing reached the amplifier: it greys its choices under the reason instead.
TEST_F(DevicePagesTest, PlugAirCurveDialogTakesNoCurveWhileTheLinkIsDown) {
    SimulatedAmp& amp = connect(PlugAir);
    tab();
    auto& plug = dynamic_cast<NuxMightyPlug&>(world.control().device());
    row("Bluetooth Audio EQ")->click();
    OptionDialog* d = lastOptionDialog();
    ASSERT_TRUE(d);
    d->row(5)->click();
    world.clock.advance(100);
    ASSERT_EQ(amp.settings().btEq, 5);

    world.ble->clearAdvertisements();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    // Cleared after the drop, so the empty log checked at the end covers everything the dialog did
    // while the link was down.
    world.clearWritten();
    auto* notice = d->findChild<AmpLinkNotice*>();
    EXPECT_TRUE(notice && notice->isVisibleTo(d));
    if (notice) EXPECT_EQ(notice->text(), device_settings::needsAmplifierText());
    for (int i = 0; i < plugAirBtEqNames().size(); ++i) EXPECT_FALSE(d->row(i)->isEnabled()) << i;
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    // click() does nothing on a disabled button, so neither the selection nor the record may move
    // from curve 5, the last one that reached the amplifier.
    d->row(2)->click();
    d->confirmButton()->click();
    EXPECT_EQ(d->selectedIndex(), 5) << "no other curve shown as taken";
    EXPECT_EQ(plug.btEq(), 5);
    ASSERT_TRUE(d->cancelButton()->isEnabled()) << "the dialog can still be put away";
    d->cancelButton()->click();
    world.clock.advance(100);
    EXPECT_EQ(plug.btEq(), 5) << "the curve of before was not put back: the record keeps the "
                                 "one the amplifier plays";
    EXPECT_TRUE(row("Bluetooth Audio EQ")->subtitle().startsWith("Metal"));
    EXPECT_TRUE(world.written().empty());
}

// ---- EQ pages
// ------------------------------------------------------------------------------------

TEST_F(DevicePagesTest, BluetoothEQPageReadsTheGroupAndAppliesBandsAndFlags) {
    connect(RoduVod);
    SimulatedPlugProAmp::EQGroup eq;
    for (int i = 0; i < 11; ++i) eq.bands[size_t(i)] = 64 + i;
    eq.invert = true;
    eq.mute = true;
    pro->btEQ[2] = eq;
    // Both the amplifier's group and the stored group number are set before the page is opened,
    // because opening is what sends the request. The page must then ask for group 2; 0x1b in the
    // expected packet is command 27.
    proConfig().bluetoothEQGroup = 2;
    tab();
    auto* page = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(page);
    EXPECT_EQ(world.written().back(), QByteArray::fromHex("8080f04358701b020280f7"));
    EXPECT_TRUE(page->awaitingReply());
    EXPECT_FALSE(page->bands()->isEnabled()) << "the bands wait for the reply";

    world.clock.advance(100);
    EXPECT_FALSE(page->awaitingReply());
    EXPECT_TRUE(page->bands()->isEnabled());
    // The record has eleven parameters, the volume followed by ten bands. The raw values 64 to 74
    // differ from one another, so a band stored in the wrong place would be noticed.
    const auto& params = proConfig().bluetoothEQ.parameters();
    ASSERT_EQ(params.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(params[size_t(i)]->value(),
                  params[size_t(i)]->formatter()->midi7BitToValue(64 + i))
            << i;
    EXPECT_EQ(page->bands()->slider(3)->value(), params[3]->value());
    EXPECT_TRUE(proConfig().bluetoothInvert);
    EXPECT_TRUE(proConfig().bluetoothMute);
    EXPECT_TRUE(page->audioOptions()->invertButton()->isChecked());
    EXPECT_EQ(page->groupPicker()->group(), 2);

    world.clearWritten();
    // Both flags were read as true, so each click turns one off and sends 0: mute on number 90,
    // invert on 91.
    page->audioOptions()->muteButton()->click();
    EXPECT_EQ(sentCC(90), std::vector<int>{0});
    EXPECT_FALSE(proConfig().bluetoothMute);
    page->audioOptions()->invertButton()->click();
    EXPECT_EQ(sentCC(91), std::vector<int>{0});

    // A band: thinned movements only change the value, the others and the end send.
    Q_EMIT page->bands()->slider(1)->changed(3.0, true);
    EXPECT_TRUE(sentCC(93).empty());
    // The value is kept in the amplifier's steps of about 0.19 dB, so 3.0 can be off by up to half
    // a step, just under 0.1.
    EXPECT_NEAR(params[1]->value(), 3.0, 0.1);
    Q_EMIT page->bands()->slider(1)->dragEnded(4.0);
    EXPECT_EQ(sentCC(93), std::vector<int>{params[1]->midiValue()});

    world.clearWritten();
    page->resetButton()->click();
    // Parameter i goes out on number 92 + i, so the eleven of them fill 92 to 102. After a reset
    // each holds 0.0, which is why the first one's MIDI value serves for the whole range.
    for (int cc = 92; cc <= 102; ++cc)
        EXPECT_EQ(sentCC(cc), std::vector<int>{params[0]->midiValue()}) << cc;
    for (Parameter* p : params) EXPECT_EQ(p->value(), 0.0);
    page->saveButton()->click();
    world.clock.advance(100);
    EXPECT_EQ(pro->savedBTEQGroups, std::vector<int>{2});
}

TEST_F(DevicePagesTest, ChoosingAGroupSelectsItAndReadsItEvenWhenItIsTheSame) {
    connect(RoduVod);
    tab();
    auto* page = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(page);
    world.clock.advance(100);
    world.clearWritten();
    for (int group : {0, 3}) {
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it. Qt also emits it when the entry already shown is picked
        // again, and the page must read the group in that case too.
        page->groupPicker()->comboBox()->setCurrentIndex(group);
        Q_EMIT page->groupPicker()->comboBox()->activated(group);
    }
    EXPECT_EQ(sentCC(82), (std::vector<int>{0, 3}));
    EXPECT_EQ(sentSysEx(27).size(), 2u);
    EXPECT_EQ(proConfig().bluetoothEQGroup, 3);
    // The first request was replaced by the second: nothing is left waiting once the
    // amplifier has answered.
    world.clock.advance(100);
    EXPECT_FALSE(page->awaitingReply());
    EXPECT_TRUE(page->bands()->isEnabled());
}

TEST_F(DevicePagesTest, EQPagesWaitForNothingWithoutAnAmplifier) {
    // The Space has both EQ pages, so one selected device serves the two of them.
    world.control().setDeviceIndex(Space);
    tab();
    for (QWidget* page :
         std::initializer_list<QWidget*>{new PlugProEQSettings(), new SpaceSpeakerEQSettings()}) {
        auto* eq = static_cast<TenBandEQPage*>(page);
        EXPECT_FALSE(eq->awaitingReply()) << "no request was sent";
        EXPECT_FALSE(eq->bands()->isEnabled()) << "nothing there to reach";
        EXPECT_FALSE(eq->saveButton()->isEnabled());
        eq->saveButton()->click();
        // The pages were created without a parent, so the loop has to delete them itself.
        delete page;
    }
    EXPECT_TRUE(world.written().empty());
}

TEST_F(DevicePagesTest, AReplyThatNeverComesStopsWaitingWhenTheAmplifierGoes) {
    SimulatedAmp& amp = connect(RoduVod);
    amp.misbehave({SimulatedAmp::Misbehaviour::What::Missing,
                   [](const QByteArray& p) { return SimulatedAmp::isProCommand(p, 27); }, -1});
    const double before = proConfig().bluetoothEQ.parameters()[4]->value();
    tab();
    auto* page = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(page);
    world.clock.advance(1000);
    EXPECT_TRUE(page->awaitingReply());
    BLEMidiHandler::instance().disconnectDevice();
    world.clock.advance(100);
    EXPECT_FALSE(page->awaitingReply());
    EXPECT_EQ(proConfig().bluetoothEQ.parameters()[4]->value(), before);
    // Runs far past the disconnection to show that no timer left from the request marks the reply
    // as lost afterwards.
    world.clock.advance(10000);
    EXPECT_FALSE(page->replyLost()) << "a request the amplifier could not answer is no loss";
}

// The bands once stayed greyed for good when a group's reply was lost on the way.
TEST_F(DevicePagesTest, AReplyThatNeverComesIsAskedForAgainThenThePageSaysSo) {
    SimulatedAmp& amp = connect(RoduVod);
    // The rule swallows the answer to the repeated request as well as to the first, so the page
    // has to give up on its own.
    amp.misbehave({SimulatedAmp::Misbehaviour::What::Missing,
                   [](const QByteArray& p) { return SimulatedAmp::isProCommand(p, 27); }, -1});
    const double before = proConfig().bluetoothEQ.parameters()[4]->value();
    tab();
    auto* page = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(page);
    EXPECT_EQ(sentSysEx(27).size(), 1u);
    // The first timeout sends the request a second time and keeps the bands locked. The second one
    // ends the wait: the bands open with the values they had before, and the status text reports
    // it.
    world.clock.advance(TenBandEQPage::replyTimeoutMs);
    EXPECT_EQ(sentSysEx(27).size(), 2u) << "asked once more";
    EXPECT_TRUE(page->awaitingReply());
    world.clock.advance(TenBandEQPage::replyTimeoutMs);
    EXPECT_FALSE(page->awaitingReply());
    EXPECT_TRUE(page->replyLost());
    EXPECT_TRUE(page->bands()->isEnabled());
    EXPECT_TRUE(page->statusText().contains(QStringLiteral("did not send")));
    EXPECT_EQ(proConfig().bluetoothEQ.parameters()[4]->value(), before);
    world.clock.advance(10 * TenBandEQPage::replyTimeoutMs);
    EXPECT_EQ(sentSysEx(27).size(), 2u) << "then no more";
    // Another group is asked for afresh, and its reply clears the message.
    amp.clearMisbehaviour();
    page->groupPicker()->comboBox()->setCurrentIndex(1);
    Q_EMIT page->groupPicker()->comboBox()->activated(1);
    // The clock has not moved since the group was chosen, so the message goes as soon as the new
    // request is made, before an answer can arrive.
    EXPECT_FALSE(page->replyLost());
}

// A device page open when the link drops says so and takes no more changes; once the
// amplifier is back it works again.
TEST_F(DevicePagesTest, AnOpenDevicePageIsLockedAndSaysWhyWhileTheLinkIsDown) {
    SimulatedAmp& amp = connect(RoduVod);
    tab();
    auto* eq = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(eq);
    // Gives the group's reply time to arrive; until then the bands are locked for another reason
    // than the link.
    world.clock.advance(1000);
    auto* notice = eq->findChild<AmpLinkNotice*>();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisibleTo(eq));
    EXPECT_TRUE(eq->saveButton()->isEnabled());
    EXPECT_TRUE(eq->bands()->isEnabled());

    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    EXPECT_TRUE(notice->isVisibleTo(eq));
    EXPECT_EQ(notice->text(), AmpLinkNotice::pageText());
    EXPECT_FALSE(eq->saveButton()->isEnabled());
    EXPECT_FALSE(eq->bands()->isEnabled());
    world.clearWritten();
    eq->saveButton()->click();
    EXPECT_TRUE(world.written().empty());

    BLEMidiHandler::instance().connectToDevice(BLEDevice{amp.config().deviceId, amp.config().name},
                                               [](const auto&) {});
    world.clock.advance(5000);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_FALSE(notice->isVisibleTo(eq));
    EXPECT_TRUE(eq->saveButton()->isEnabled());
}

struct OpenPageCase {
    Model model;
    const char* row;
};
// Builds a test name such as SpaceSpeakerEQ from the model and the row title. Spaces are removed
// because GoogleTest does not accept them in a parameter name. The empty entries keep LiteMk2 at
// position 6, and the array ends there, so a case for a higher model needs an entry first.
std::string openPageName(const ::testing::TestParamInfo<OpenPageCase>& info) {
    static const char* const names[] = {"PlugAir", "RoduVod", "Space", "", "", "", "LiteMk2"};
    const QString row = QString::fromLatin1(info.param.row).remove(' ');
    return std::string(names[info.param.model]) + row.toStdString();
}
// Serves the parameterised test and a plain TEST_F, which share reconnect(). The plain one has no
// parameter, so it must not call GetParam().
class PageDuringADropTest : public DevicePagesTest,
                            public ::testing::WithParamInterface<OpenPageCase> {
protected:
    void reconnect(SimulatedAmp& amp) {
        BLEMidiHandler::instance().connectToDevice(
            BLEDevice{amp.config().deviceId, amp.config().name}, [](const auto&) {});
        world.clock.advance(6000);
        // A failed assertion here leaves this helper but not the calling test, which goes on to
        // its next line.
        ASSERT_TRUE(world.control().isConnectionComplete());
    }
};

// A page open as the link goes greys every control that sets the amplifier, under its
// line saying why, each time it comes into sight; the USB pages took changes that
// reached nothing and were shown as if they had.
TEST_P(PageDuringADropTest, EveryControlIsGreyedWithTheReasonAtEveryVisit) {
    SimulatedAmp& amp = connect(GetParam().model);
    tab();
    QWidget* page = open<QWidget>(GetParam().row);
    ASSERT_TRUE(page);
    world.clock.advance(1000);
    world.ble->clearAdvertisements();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // Hiding and showing stands for a new visit to the page. The second pass shows that the
        // lock is not lifted when the page comes into sight again.
        page->hide();
        page->show();
        auto* notice = page->findChild<AmpLinkNotice*>();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisibleTo(page));
        std::vector<QWidget*> controls;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (qobject_cast<ThickSlider*>(w) || qobject_cast<VerticalThickSlider*>(w) ||
                qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
                controls.push_back(w);
        // Without this check a page in which no control was found would pass the loop below with
        // nothing tested.
        ASSERT_FALSE(controls.empty());
        for (QWidget* w : controls)
            EXPECT_FALSE(w->isEnabled())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    reconnect(amp);
    EXPECT_FALSE(page->findChild<AmpLinkNotice*>()->isVisibleTo(page));
}

INSTANTIATE_TEST_SUITE_P(DevicePages, PageDuringADropTest,
                         ::testing::Values(OpenPageCase{RoduVod, "USB Audio Settings"},
                                           OpenPageCase{RoduVod, "Microphone Settings"},
                                           OpenPageCase{RoduVod, "Bluetooth Audio EQ"},
                                           OpenPageCase{Space, "Speaker EQ"},
                                           OpenPageCase{PlugAir, "USB Audio Settings"},
                                           OpenPageCase{LiteMk2, "USB Audio Settings"}),
                         openPageName);

// The amplifier's values are what an open page shows once it is back: the page kept the
// value shown before the drop and showed the amplifier's only when opened again.
TEST_F(PageDuringADropTest, AnOpenPageShowsTheAmplifiersValuesAtTheReturn) {
    SimulatedAmp& amp = connect(RoduVod, [](SimulatedAmp& a) { a.settings().usbRecording = 20; });
    SimulatedPlugProAmp::EQGroup eq;
    for (int i = 0; i < 11; ++i) eq.bands[size_t(i)] = 64;
    pro->btEQ[0] = eq;
    world.ble->clearAdvertisements();
    tab();
    auto* usb = open<PlugProUsbSettings>("USB Audio Settings");
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->recordingSlider()->valueText(), "-7.20 db");
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    amp.settings().usbRecording = 70;  // 4.80 db, set on the amplifier meanwhile
    reconnect(amp);
    EXPECT_EQ(usb->recordingSlider()->valueText(), "4.80 db");
    EXPECT_TRUE(usb->recordingSlider()->isEnabled());

    // Goes back to the tab's list before the second page is opened.
    tab().navigator()->back();
    auto* btEq = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(btEq);
    world.clock.advance(1000);
    const double before = btEq->bands()->slider(3)->value();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    pro->btEQ[0].bands[3] = 100;
    reconnect(amp);
    // The page has to ask for its group again after the return, and this leaves time for the
    // answer.
    world.clock.advance(1000);
    EXPECT_NE(btEq->bands()->slider(3)->value(), before);
    EXPECT_EQ(btEq->bands()->slider(3)->value(),
              btEq->bands()->parameters()[3]->formatter()->midi7BitToValue(100));
}

TEST_F(DevicePagesTest, SpeakerEQResetGivesTheFirstGroupItsCurveAndZeroesTheOthers) {
    connect(Space);
    auto& space = dynamic_cast<NuxMightySpace&>(world.control().device());
    tab();
    ASSERT_TRUE(row("Speaker EQ"));
    auto* page = open<SpaceSpeakerEQSettings>("Speaker EQ");
    ASSERT_TRUE(page);
    EXPECT_EQ(sentSysEx(28).size(), 1u);
    world.clock.advance(100);

    world.clearWritten();
    page->resetButton()->click();
    const std::vector<int>& curve = SpaceSpeakerEQSettings::factoryCurve();
    // Parameter i of the speaker EQ goes out on number 112 + i. The group shown at first is the
    // one that gets the factory curve; after the switch to group 1 below, the same button sets
    // zeros.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(sentCC(112 + i), std::vector<int>{curve[size_t(i)]}) << i;

    Q_EMIT page->groupPicker()->comboBox()->activated(1);
    EXPECT_EQ(sentCC(111), std::vector<int>{1});
    world.clock.advance(100);
    world.clearWritten();
    page->resetButton()->click();
    for (Parameter* p : space.spaceConfig().speakerEQ.parameters()) EXPECT_EQ(p->value(), 0.0);
    page->saveButton()->click();
    world.clock.advance(100);
    EXPECT_EQ(pro->savedSpeakerEQGroups, std::vector<int>{1});
}

// firstCC is the number of the page's first parameter, so slider 2 sends on firstCC + 2: 114 for
// the speaker and 94 for Bluetooth. dragged must fall between two of the amplifier's steps, or the
// last check of the test fails.
struct ShownBandCase {
    Model model;
    const char* row;
    int firstCC;
    double dragged;
};
class EQShownValueTest : public DevicePagesTest,
                         public ::testing::WithParamInterface<ShownBandCase> {};

// The amplifier takes a band in steps of about 0.19 dB: a band showed the 5.9 the pointer
// reached while the amplifier had 5.7, until the page was opened again.
TEST_P(EQShownValueTest, ABandShowsTheValueTheAmplifierIsSent) {
    const ShownBandCase& c = GetParam();
    connect(c.model);
    tab();
    auto* page = qobject_cast<TenBandEQPage*>(open<QWidget>(c.row));
    ASSERT_TRUE(page);
    world.clock.advance(100);
    world.clearWritten();
    VerticalThickSlider* band = page->bands()->slider(2);
    Q_EMIT band->changed(c.dragged, false);
    Q_EMIT band->dragEnded(c.dragged);
    const std::vector<int> sent = sentCC(c.firstCC + 2);
    // One packet comes from the movement and one from the end of the drag. The last one is what
    // the amplifier keeps, so the shown text is compared with that.
    ASSERT_EQ(sent.size(), 2u);
    const double got = page->bands()->parameters()[2]->formatter()->midi7BitToValue(sent[1]);
    EXPECT_EQ(band->valueText(), QString::number(got, 'f', 1));
    EXPECT_NE(band->valueText(), QString::number(c.dragged, 'f', 1)) << "not one of its steps";
}

INSTANTIATE_TEST_SUITE_P(SpeakerAndBluetooth, EQShownValueTest,
                         ::testing::Values(ShownBandCase{Space, "Speaker EQ", 112, 5.9},
                                           ShownBandCase{RoduVod, "Bluetooth Audio EQ", 92, 6.1}),
                         [](const auto& info) {
                             return std::string(info.param.model == Space ? "Speaker"
                                                                          : "Bluetooth");
                         });

TEST_F(DevicePagesTest, EQButtonsMoveWithTheWindowShapeWithoutLosingValues) {
    connect(RoduVod);
    tab();
    auto* page = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(page);
    world.clock.advance(100);
    proConfig().bluetoothEQ.parameters()[2]->setValue(5.0);
    Q_EMIT page->bands()->slider(2)->dragEnded(5.0);
    // Maps centres into the page's coordinates, because the widgets compared may have different
    // parents.
    const auto middleY = [page](QWidget* w) { return w->mapTo(page, w->rect().center()).y(); };
    // Lets pending layout work run, so the positions read next are current.
    QApplication::processEvents();
    EXPECT_TRUE(page->isPortrait());
    EXPECT_LT(middleY(page->saveButton()) + 10, middleY(page->groupPicker()))
        << "portrait: the buttons sit in the header row, above the group";

    tab().resize(1000, 500);
    QApplication::processEvents();
    EXPECT_FALSE(page->isPortrait());
    EXPECT_NEAR(middleY(page->saveButton()), middleY(page->groupPicker()), 6)
        << "landscape: one row";
    // Moving the buttons must leave the bands alone. The 0.2 allows for the amplifier's step
    // nearest to 5.0.
    EXPECT_EQ(page->bands()->slider(2)->value(), page->bands()->parameters()[2]->value());
    EXPECT_NEAR(page->bands()->slider(2)->value(), 5.0, 0.2);
}

TEST_F(DevicePagesTest, EQPageFitsANarrowWindowWithItsBandsScrollingSideways) {
    connect(RoduVod);
    // The size counts in the call that creates the tab; later calls return the existing one
    // unchanged.
    tab(QSize(420, 760));
    auto* page = open<PlugProEQSettings>("Bluetooth Audio EQ");
    ASSERT_TRUE(page);
    QApplication::processEvents();
    EXPECT_EQ(tab().width(), 420) << "opening the page does not widen the window";
    EXPECT_TRUE(page->isPortrait());
    auto* bands = page->findChild<QScrollArea*>("EQBandsScroll");
    ASSERT_TRUE(bands);
    EXPECT_GT(bands->horizontalScrollBar()->maximum(), 0) << "the bands scroll sideways";
    // A slider narrower than its maximum would mean the bands were squeezed to fit rather than
    // scrolled.
    EXPECT_EQ(page->bands()->slider(0)->width(), page->bands()->slider(0)->maximumWidth())
        << "each band keeps its full width";
    // Eleven bands: the volume band leads in amber, the ten bands follow in blue.
    EXPECT_EQ(page->bands()->slider(0)->activeColor(), EqualizerEditor::bandColor(0, 11, true));
    EXPECT_NE(page->bands()->slider(0)->activeColor(), AppColors::blue);
    EXPECT_EQ(page->bands()->slider(1)->activeColor(), AppColors::blue);
}

TEST_F(DevicePagesTest, SpaceOffersSpeakerEQOnlyWithATunerFirmwareWhileConnected) {
    world.control().setDeviceIndex(Space);
    tab();
    ASSERT_TRUE(row("Speaker EQ"));
    EXPECT_FALSE(row("Speaker EQ")->isEnabled());
    SimulatedAmp::Config config = SimulatedAmp::Config::forModel(world.model(Space));
    // An older firmware date is set before connecting. The row was there, greyed, while nothing
    // was connected, and must leave the same open tab once the amplifier reports this date; the
    // Bluetooth EQ row stays and becomes usable.
    config.firmwareDate = "20230101";
    world.addAmp(config);
    world.connectAndSettle();
    EXPECT_FALSE(row("Speaker EQ"));
    EXPECT_TRUE(row("Bluetooth Audio EQ")->isEnabled());
    EXPECT_NE(row("Bluetooth Audio EQ")->subtitle(), device_settings::needsAmplifierText());
}

}  // namespace
