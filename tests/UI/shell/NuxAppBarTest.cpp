/*
 * Checks how a NuxAppBar follows the state around it: preset name, battery reports, Bluetooth
 * setup status and the connected model. The tests drive the simulated world of ShellTest, by
 * setters, emitted signals or a moved clock, then read the bar's child widgets. Some build the bar
 * before the change, to see it react while alive, and others after it, to see what it picks up at
 * construction. The battery value also passes through the global ViewStateBucket, which outlives a
 * single bar.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UI/shell/ShellWorld.h"
#include "UI/widgets/AppBarTitle.h"
#include "UI/widgets/BatteryIndicator.h"
#include "UI/widgets/BluetoothStatusIcon.h"
#include "UI/widgets/NuxAppBar.h"
#include "UI/widgets/TunerButton.h"
#include "UI/widgets/common/BlinkWidget.h"

namespace {

constexpr int plugAir = 0;  // the only model that reports a battery
constexpr int plugPro = 1;  // has a tuner on firmware dated after 2023-01-01

class NuxAppBarTest : public ShellTest {
protected:
    // inDrawer sets expandButton, the option that selects the side drawer layout, where
    // tunerButton() is null. The bar has to be shown here, since isVisible() is false for each
    // child of a hidden parent and the visibility checks would mean nothing.
    std::unique_ptr<NuxAppBar> makeBar(bool inDrawer = false) {
        NuxAppBar::Options o;
        o.expandButton = inDrawer;
        auto bar = std::make_unique<NuxAppBar>(o);
        bar->resize(500, NuxAppBar::barHeight);
        bar->show();
        return bar;
    }
    // The model index is set before the matching amplifier is added and connected. A failed ASSERT
    // here leaves only this helper, not the calling test, which then runs on unconnected.
    void connectAmp(int model) {
        world.control().setDeviceIndex(model);
        world.addAmpFor(model);
        world.connectAndSettle();
        ASSERT_TRUE(world.control().isConnected());
    }
};

TEST_F(NuxAppBarTest, TitleShowsTheLoadedPresetBeforeTheProgramName) {
    auto bar = makeBar();
    struct Case {
        QString name;
        QString title;
    };
    // A name of blanks counts as no name, yet a real name is not trimmed: " Clean " keeps its
    // trailing space, so two spaces stand before the dash.
    const Case cases[] = {
        {"Lead", "Lead - Tonewell"},
        {"", "Tonewell"},
        {"   ", "Tonewell"},
        {" Clean ", " Clean  - Tonewell"},
    };
    for (const Case& c : cases) {
        world.control().setPresetName(c.name);
        EXPECT_EQ(bar->title()->text(), c.title) << c.name.toStdString();
    }
}

TEST_F(NuxAppBarTest, ShowsAndRemembersTheBatteryOfAPlugAir) {
    connectAmp(plugAir);
    auto bar = makeBar();
    Q_EMIT world.control().batteryPercentage(80);
    EXPECT_TRUE(bar->battery()->isVisible());
    EXPECT_EQ(bar->battery()->text(), "80%");
    EXPECT_EQ(ViewStateBucket::global().readInt("batteryValue"), 80);

    // A report of 0 keeps what was shown.
    Q_EMIT world.control().batteryPercentage(0);
    EXPECT_EQ(bar->battery()->text(), "80%");

    // A bar built anew (a layout switch) starts with the remembered value.
    bar.reset();
    auto again = makeBar(true);
    EXPECT_EQ(again->battery()->text(), "80%");
    // Its connected Bluetooth icon then drops the remembered value: from here on it
    // shows only what it receives itself.
    EXPECT_FALSE(again->rememberedBattery().has_value());
    Q_EMIT world.control().batteryPercentage(64);
    EXPECT_EQ(again->battery()->text(), "64%");
}

TEST_F(NuxAppBarTest, ShowsNoBatteryWithoutAnAmplifierOrOnModelsWithoutOne) {
    // Seeds a remembered value, so a bar that showed it without looking at the connection would
    // fail below.
    ViewStateBucket::global().write("batteryValue", 55);
    {
        auto bar = makeBar();
        EXPECT_FALSE(bar->battery()->isVisible()) << "nothing connected";
    }
    connectAmp(plugPro);
    auto bar = makeBar();
    Q_EMIT world.control().batteryPercentage(70);
    EXPECT_FALSE(bar->battery()->isVisible());
}

TEST_F(NuxAppBarTest, BluetoothIconFollowsTheSetupStatus) {
    auto bar = makeBar();
    using S = MidiSetupStatus;
    using Shown = BluetoothStatusIcon::Shown;
    // No amplifier is connected in this test, so the setup status alone decides the icon.
    const std::pair<S, Shown> cases[] = {
        {S::bluetoothOff, Shown::disabled},   {S::unknown, Shown::disabled},
        {S::deviceIdle, Shown::idle},         {S::deviceConnecting, Shown::idle},
        {S::deviceDisconnected, Shown::idle}, {S::deviceSearching, Shown::searching},
        {S::deviceFound, Shown::searching},   {S::deviceConnected, Shown::connected},
    };
    for (const auto& [status, shown] : cases) {
        world.ble->setMidiSetupStatus(status);
        EXPECT_EQ(bar->bluetoothIcon()->shown(), shown) << toString(status).toStdString();
    }

    // Searching is shown without a clock: the search for a lost amplifier scans for
    // minutes, and the icon must not wake the program meanwhile.
    world.ble->setMidiSetupStatus(S::deviceIdle);
    // Counted after the idle status has settled, so that any extra timer must come from the switch
    // to searching.
    const size_t timers = world.clock.pending();
    world.ble->setMidiSetupStatus(S::deviceSearching);
    const QWidget* searching = bar->bluetoothIcon()->currentWidget();
    EXPECT_EQ(world.clock.pending(), timers) << "no clock for the icon";
    world.ble->setMidiSetupStatus(S::deviceFound);
    world.clock.advance(2000);
    EXPECT_EQ(bar->bluetoothIcon()->currentWidget(), searching) << "one steady icon";
}

// Connecting a foot controller says deviceConnecting and nothing after it; the
// amplifier stays connected, and so does the icon.
TEST_F(NuxAppBarTest, BluetoothIconShowsTheAmplifiersLinkWhileAFootControllerConnects) {
    connectAmp(plugPro);
    auto bar = makeBar();
    using Shown = BluetoothStatusIcon::Shown;
    ASSERT_EQ(bar->bluetoothIcon()->shown(), Shown::connected);
    BLEScanResult foot;
    foot.device = BLEDevice{QStringLiteral("fc:00:00:00:00:01"), QStringLiteral("FootCtrl")};
    foot.serviceUuids = {ble_midi::kServiceUuid};
    world.ble->advertise(foot);
    bool linked = false;
    // The callback writes to the local variable linked, so the clock is advanced below to let it
    // run before the checks. It asks for a connection object as well as ok().
    BLEMidiHandler::instance().connectToDevice(
        foot.device, [&linked](const Result<std::shared_ptr<BLEConnection>>& r) {
            linked = r.ok() && r.value.value_or(nullptr) != nullptr;
        });
    world.clock.advance(200);
    ASSERT_TRUE(linked);
    // Without an amplifier this status shows idle, as in the table of the test above, so a
    // connected icon here can only come from the amplifier's link.
    ASSERT_EQ(BLEMidiHandler::instance().currentStatus(), MidiSetupStatus::deviceConnecting);
    EXPECT_EQ(bar->bluetoothIcon()->shown(), Shown::connected);

    world.ble->setMidiSetupStatus(MidiSetupStatus::deviceSearching);  // a scan for more
    EXPECT_EQ(bar->bluetoothIcon()->shown(), Shown::connected);
    // An adapter that is off wins over the amplifier's link, unlike connecting or searching.
    world.ble->setMidiSetupStatus(MidiSetupStatus::bluetoothOff);
    EXPECT_EQ(bar->bluetoothIcon()->shown(), Shown::disabled);
}

TEST_F(NuxAppBarTest, TheTunerButtonBelongsToTheBottomBarLayoutAndNeedsATuner) {
    connectAmp(plugAir);
    auto bar = makeBar();
    ASSERT_NE(bar->tunerButton(), nullptr);
    EXPECT_FALSE(bar->tunerButton()->isVisible()) << "a Plug Air has no tuner";
    // The temporary bar lives until the end of this statement. Null means that the drawer layout
    // has no button at all, while the bottom bar has one and hides it.
    EXPECT_EQ(makeBar(true)->tunerButton(), nullptr) << "none in the side drawer";
}

TEST_F(NuxAppBarTest, OffersTheTunerWhileAConnectedModelHasAUsableOne) {
    world.control().setDeviceIndex(plugPro);
    auto bar = makeBar();
    EXPECT_FALSE(bar->tunerButton()->isVisible()) << "its firmware date is not known yet";

    // The same bar is kept through the connection, so its button has to appear without a rebuild.
    connectAmp(plugPro);
    EXPECT_TRUE(bar->tunerButton()->isVisible());

    Q_EMIT world.control().connectStatus(DeviceConnectionState::disconnected);
    EXPECT_FALSE(bar->tunerButton()->isVisible()) << "hidden after a disconnection";
}

}  // namespace
