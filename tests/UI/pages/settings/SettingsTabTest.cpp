/*
 * Drives the Settings tab through its rows, buttons and dialogs against a simulated amplifier,
 * Bluetooth adapter and clock, and checks both what the tab shows and what reaches the preferences
 * file. Time passes only as the tests advance the clock, so scans, reconnects and delays are
 * stepped through by hand. Rows and buttons are looked up by title again for each check, because a
 * change can rebuild the list and replace its widgets. A lookup that returns null means the row or
 * button is not there.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>

#include "UI/pages/settings/AdvancedSettings.h"
#include "UI/pages/settings/SettingsWorld.h"
#include "UI/pages/settings/devices/DeviceSettingsBlocks.h"
#include "UI/pages/tuner/TunerPage.h"
#include "UI/widgets/common/DragScroll.h"
#include "platform/FileRewriter.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeepAwake.h"

namespace {

// Waits for the preferences to be loaded and then for pending file writes to finish, so the JSON
// read from disk already holds the change just made. A timeout in either wait is reported, yet the
// file is still read.
Json prefsFile(SimulatedAmpWorld& world) {
    EXPECT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    EXPECT_TRUE(FileRewriter::waitAllIdle());
    return readFileJson(world.data.file("prefs.json"));
}

TEST_F(SettingsTest, TheSeventhTapOnAppVersionRevealsTheDeveloperRowsForTheRun) {
    const QStringList developerRows{"Debug Console", "MIDI Commands Utility"};
    tab();
    // Six taps must leave everything as it was: no developer rows, no button and a stored value
    // that still reads 0.
    for (int i = 0; i < 6; ++i) row("App Version")->click();
    EXPECT_FALSE(row("Debug Console"));
    EXPECT_FALSE(button("Fill test data"));
    EXPECT_EQ(SharedPrefs::instance().getInt("hiddenSources", 0), 0);

    row("App Version")->click();
    EXPECT_TRUE(Settings::developerMode());
    // Only the Lite protocol has test data; elsewhere the button would do nothing.
    EXPECT_FALSE(button("Fill test data")) << "the Vorove Dadu/Air has no test data";
    world.control().setDeviceIndex(5);  // Voveri Dedu ZU
    tab().rebuild();
    ASSERT_TRUE(button("Fill test data"));
    const QStringList titles = rowTitles();
    // Everything after "App Version" is compared, so the developer rows must be the last ones of
    // the list and in this order.
    EXPECT_EQ(titles.mid(titles.indexOf("App Version") + 1), developerRows);
    EXPECT_EQ(prefsFile(world).value("hiddenSources", Json()), Json(1));

    // Later taps only count; a new state of the tab counts from 0 again while the rows,
    // the mode being the run's, stay.
    row("App Version")->click();
    // Six taps, the revealing one and one more make 8.
    EXPECT_EQ(tab().versionTaps(), 8);
    newTab();
    EXPECT_EQ(tab().versionTaps(), 0);
    EXPECT_TRUE(row("Debug Console"));
}

TEST_F(SettingsTest, DelayTimeUnitIsChosenInADialogAndStoredByIndex) {
    tab();
    EXPECT_EQ(row("Delay Time Unit")->subtitle(), "BPM");
    row("Delay Time Unit")->click();
    OptionDialog* d = lastOptionDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->titleLabel()->text(), "Delay Time Unit");
    EXPECT_EQ(d->selectedIndex(), 0);
    // A choice is only marked in the dialog until it is confirmed; this one is dropped by Cancel,
    // and the same choice is then repeated with the confirm button.
    d->choose(1);
    d->cancelButton()->click();
    EXPECT_EQ(row("Delay Time Unit")->subtitle(), "BPM") << "Cancel changes nothing";

    row("Delay Time Unit")->click();
    d = lastOptionDialog();
    ASSERT_TRUE(d);
    d->choose(1);
    d->confirmButton()->click();
    EXPECT_EQ(row("Delay Time Unit")->subtitle(), "Seconds");
    // "Seconds" is the second option, so 1 is stored and not the text.
    EXPECT_EQ(prefsFile(world).value("timeUnit", Json()), Json(1));
}

TEST_F(SettingsTest, KeepScreenOnAndMatchingCabinetsAreStoredAtOnce) {
    FakeKeepAwake keepAwake;
    tab();
    EXPECT_FALSE(row("Keep Screen On")->isChecked());
    row("Keep Screen On")->click();
    // Comparing the whole list of calls also proves that one click makes exactly one request.
    EXPECT_EQ(keepAwake.calls, std::vector<bool>{true});
    EXPECT_TRUE(row("Keep Screen On")->isChecked()) << "the rebuilt row shows the stored value";
    // The desktop refuses: the switch shows off and says why, the wish stays stored.
    keepAwake.refuse(QStringLiteral("no screen saver service"));
    // The row is looked up only after pending deletions have run, so the check does not meet a
    // widget that is about to go.
    widget_events::flushDeletes();
    EXPECT_FALSE(row("Keep Screen On")->isChecked());
    EXPECT_TRUE(row("Keep Screen On")->subtitle().contains(QStringLiteral("no screen saver")));
    EXPECT_EQ(prefsFile(world).value("screenAlwaysOn", Json()), Json(true));
    // An empty reason ends the refusal. The switch comes back on without a click because the
    // stored wish was never changed.
    keepAwake.refuse(QString());
    widget_events::flushDeletes();
    EXPECT_TRUE(row("Keep Screen On")->isChecked());

    EXPECT_TRUE(row("Set matching cabinets automatically")->isChecked()) << "default 1";
    row("Set matching cabinets automatically")->click();
    EXPECT_FALSE(row("Set matching cabinets automatically")->isChecked());
    const Json prefs = prefsFile(world);
    EXPECT_EQ(prefs.value("screenAlwaysOn", Json()), Json(true));
    // This setting is stored as a number, 0 or 1, while the screen setting above is stored as a
    // boolean; the comparison keeps the two formats apart.
    EXPECT_EQ(prefs.value("changeCabs", Json()), Json(0));
}

TEST_F(SettingsTest, DeviceAndFirmwareAreChosenOnlyWhileNoAmplifierIsConnected) {
    tab();
    ASSERT_EQ(world.control().deviceIndex(), 0);
    EXPECT_EQ(row("Device")->subtitle(), "NUX Vorove Dadu/Air");
    ASSERT_TRUE(row("Firmware Version")) << "the Vorove Dadu/Air has two generations";
    EXPECT_EQ(row("Firmware Version")->subtitle(), "Vorove Dadu/Air v2.x");

    row("Firmware Version")->click();
    OptionDialog* d = lastOptionDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->titleLabel()->text(), "Select Version");
    // Options are chosen by position: 0 is v1.x here, while the row showed v2.x at the start.
    d->choose(0);
    d->confirmButton()->click();
    EXPECT_EQ(row("Firmware Version")->subtitle(), "Vorove Dadu/Air v1.x");

    row("Device")->click();
    d = lastOptionDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->titleLabel()->text(), "Select Device");
    EXPECT_EQ(d->row(5)->text(), "Mighty Lite");
    d->choose(1);
    d->confirmButton()->click();
    EXPECT_EQ(world.control().deviceIndex(), 1);
    EXPECT_EQ(row("Device")->subtitle(), "NUX Dururo Zaza Dez");
    EXPECT_FALSE(row("Firmware Version")) << "one generation only";
    // The model is stored by a text id and not by its index, so the file does not depend on the
    // order of the device list.
    EXPECT_EQ(prefsFile(world).value("device", Json()), Json("mighty_plug_pro"));

    connectModel(1);
    ASSERT_TRUE(world.control().isConnected());
    EXPECT_FALSE(row("Device")->isEnabled());
    row("Device")->click();
    // Null here also means that the dialogs confirmed above no longer count as open.
    EXPECT_FALSE(lastOptionDialog()) << "a disabled row opens nothing";
}

TEST_F(SettingsTest, EachModelShowsItsOwnSettingsBlock) {
    // Expected rows by model index, in the order shown. An empty list means that "Remote Control"
    // directly follows the cabinets row.
    const struct {
        int model;
        QStringList rows;
    } cases[] = {
        {0, {"USB Audio Settings", "Bluetooth Audio EQ", "Reset Device Presets", "Eco Mode"}},
        {1,
         {"USB Audio Settings", "Bluetooth Audio EQ", "Microphone Settings",
          "Reset Device Presets"}},
        {2, {"USB Audio Settings", "Bluetooth Audio EQ", "Speaker EQ", "Reset Device Presets"}},
        {3, {}},
        {4, {}},
        {5, {}},
        {6, {"USB Audio Settings", "Reset Device Presets"}},
        // Its record keeps no USB, Bluetooth audio or microphone values.
        {7, {"Reset Device Presets"}},
    };
    tab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        world.control().setDeviceIndex(c.model);
        // The list is read right after the model changes, with no rebuild asked for by the test: a
        // visible tab has to follow the model by itself.
        EXPECT_EQ(rowsBetween("Set matching cabinets automatically", "Remote Control"), c.rows);
        for (const QString& r : c.rows) {
            EXPECT_FALSE(row(r)->isEnabled()) << r.toStdString();
            // Greyed, it says why.
            EXPECT_TRUE(row(r)->subtitle().endsWith(device_settings::needsAmplifierText()))
                << r.toStdString();
        }
    }
}

TEST_F(SettingsTest, TheTunerRowNeedsAConnectedTunerModelWithATuner) {
    world.control().setDeviceIndex(1);
    tab();
    EXPECT_FALSE(row("Tuner")) << "not while disconnected";

    // The second argument sets the firmware date, so this is the same model as in the next test,
    // where the tuner row does appear.
    connectModel(1, "20230101");
    EXPECT_FALSE(row("Tuner")) << "firmware of 2023-01-01 has no tuner";
    // An empty result shows that no other row has taken the tuner's place and that the two named
    // rows are neighbours.
    EXPECT_EQ(rowsBetween("Set matching cabinets automatically", "USB Audio Settings"),
              QStringList{});
}

TEST_F(SettingsTest, TheTunerRowOpensTheTunerPageOfTheCurrentModel) {
    connectModel(1);
    tab();
    ASSERT_TRUE(row("Tuner"));
    EXPECT_EQ(rowsBetween("Set matching cabinets automatically", "USB Audio Settings"),
              QStringList{"Tuner"});
    row("Tuner")->click();
    ASSERT_TRUE(TunerPage::current());
    // The page is closed and its deletion carried out inside the test, so that it does not linger
    // as the current tuner page.
    TunerPage::current()->close();
    widget_events::flushDeletes();
}

TEST_F(SettingsTest, RemoteControlRowOpensThePageInstalledForIt) {
    tab();
    ASSERT_TRUE(row("Remote Control"));
    EXPECT_EQ(row("Remote Control")->subtitle(), "Use a MIDI/HID device to control the amp");
    row("Remote Control")->click();
    // Without a factory the click has to be harmless: no page is pushed and the depth stays 0.
    EXPECT_EQ(tab().navigator()->depth(), 0) << "nothing installed yet";

    // The factory is installed after the tab was built, so the row must ask for it at the moment
    // of the click.
    Settings::setRemoteControlPageFactory([] {
        auto* page = new QWidget();
        page->setWindowTitle("Controllers");
        return page;
    });
    row("Remote Control")->click();
    ASSERT_EQ(tab().navigator()->depth(), 1);
    EXPECT_EQ(tab().navigator()->topPage()->windowTitle(), "Controllers");
    tab().navigator()->back();
    EXPECT_EQ(tab().navigator()->depth(), 0);
}

TEST_F(SettingsTest, TheBluetoothBoxFollowsTheAdapterAndTheLink) {
    tab();
    EXPECT_TRUE(row("Please, grant location permission")) << "before Bluetooth is initialised";
    EXPECT_FALSE(button("Scan"));

    world.addAmpFor(0);
    world.ble->setAdapterState(BleAdapterState::off);
    BLEMidiHandler::instance().initBle();
    world.clock.runDue();
    EXPECT_FALSE(row("Please, grant location permission"));
    // Collects the label texts afresh on each call, since the Bluetooth message is a plain label
    // and not a row that could be found by title.
    const auto labels = [&] {
        QStringList texts;
        for (QLabel* l : tab().navigator()->root()->findChildren<QLabel*>()) texts << l->text();
        return texts;
    };
    EXPECT_TRUE(labels().contains("Please, turn Bluetooth on!"));

    world.ble->setAdapterState(BleAdapterState::on);
    // No button is pressed here: with the adapter on, three seconds of the test clock are enough
    // for the simulated amplifier to be connected. Both scan buttons must then be disabled and
    // only Disconnect enabled.
    world.clock.advance(3000);
    ASSERT_TRUE(button("Scan"));
    ASSERT_TRUE(world.control().isConnected());
    EXPECT_FALSE(button("Scan")->isEnabled());
    EXPECT_FALSE(button("Stop Scanning")->isEnabled());
    EXPECT_TRUE(button("Disconnect")->isEnabled());
    button("Disconnect")->click();
    world.clock.advance(100);
    EXPECT_FALSE(world.control().isConnected());
    EXPECT_FALSE(BLEMidiHandler::instance().mayConnectUnasked(BLEMidiHandler::Unasked::found))
        << "the user's Disconnect sticks";
    EXPECT_TRUE(button("Scan")->isEnabled());
    EXPECT_FALSE(button("Stop Scanning")->isEnabled());
    button("Scan")->click();
    world.clock.runDue();
    EXPECT_TRUE(BLEMidiHandler::instance().manualScan());
    EXPECT_FALSE(button("Scan")->isEnabled()) << "never both enabled";
    EXPECT_TRUE(button("Stop Scanning")->isEnabled());
}

// After a drop the program looks for the amplifier by itself; the user can end that at
// any moment of the search: Disconnect between its scans, Stop Scanning during one.
class LostAmplifierSearch : public SettingsTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(LostAmplifierSearch, CanBeEndedFromTheBluetoothBox) {
    {
        const char* pressed = GetParam();
        SimulatedAmp& amp = world.addAmpFor(1);
        world.connectAndSettle();
        tab();
        // The id is taken while the link is up, because it is needed after the drop to count
        // connection requests.
        const QString id = BLEMidiHandler::instance().connectedDevice()->id;
        // The amplifier stops advertising before the link drops, so the search cannot find it and
        // is still running when the button is pressed.
        world.ble->clearAdvertisements();
        world.ble->dropLink(id);
        world.clock.runDue();
        ASSERT_TRUE(BLEMidiHandler::instance().reconnecting());
        EXPECT_TRUE(button("Disconnect")->isEnabled()) << "between the scans of the search";
        EXPECT_FALSE(button("Stop Scanning")->isEnabled());
        // The parameter is a C string; wrapping it in QByteArray compares the characters and not
        // the pointers.
        if (QByteArray(pressed) == "Stop Scanning") {
            // Waiting out the first reconnect delay brings the search into its first scan, the
            // only phase in which Stop Scanning is enabled.
            world.clock.advance(BLEController::kReconnectDelaysMs.front());
            ASSERT_TRUE(BLEMidiHandler::instance().isScanning());
            EXPECT_TRUE(button("Stop Scanning")->isEnabled()) << "during a scan of the search";
        }
        button(pressed)->click();
        world.clock.advance(100);
        EXPECT_FALSE(BLEMidiHandler::instance().reconnecting());
        EXPECT_FALSE(button("Disconnect")->isEnabled());
        EXPECT_TRUE(button("Scan")->isEnabled());

        amp.advertise();  // back in range
        // The requests made so far are the baseline. A minute later the count must be the same
        // although the amplifier is advertising again, which proves that the search has really
        // ended and is not just pausing.
        const int links = int(world.ble->connectRequests().count(id));
        world.clock.advance(60000);
        EXPECT_FALSE(world.control().isConnected());
        EXPECT_EQ(world.ble->connectRequests().count(id), links);
        EXPECT_FALSE(BLEMidiHandler::instance().isScanning());

        button("Scan")->click();
        // Long enough for a full scan and the last delay in the reconnect list, so a resumed
        // search has time to connect.
        world.clock.advance(BLEController::kScanDurationMs +
                            BLEController::kReconnectDelaysMs.back());
        if (QByteArray(pressed) == "Stop Scanning") {
            EXPECT_TRUE(world.control().isConnected()) << "the user's Scan resumes the search";
        } else {
            EXPECT_FALSE(world.control().isConnected()) << "let go: listed for the user to pick";
            EXPECT_FALSE(BLEMidiHandler::instance().nuxDevices().isEmpty());
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Settings, LostAmplifierSearch,
                         ::testing::Values("Disconnect", "Stop Scanning"), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // space in "Stop Scanning" is dropped. The first letter is enough to
                             // tell the two values apart.
                             return std::string(info.param[0] == 'D' ? "Disconnect"
                                                                     : "StopScanning");
                         });

TEST_F(SettingsTest, AdvancedSettingsCalibratesOnlyWhileConnectedAndFiltersPresets) {
    tab();
    row("Advanced Settings")->click();
    auto* page = qobject_cast<AdvancedSettings*>(tab().navigator()->topPage());
    ASSERT_TRUE(page);
    // The page is captured by reference, so the same lambda searches the new page once the pointer
    // is set again after reconnecting. It returns null if no tile has the title.
    auto tile = [&page](const QString& title) -> SettingsTile* {
        for (SettingsTile* t : page->findChildren<SettingsTile*>())
            if (t->title() == title) return t;
        return nullptr;
    };
    EXPECT_FALSE(tile("Calibrate BT Audio Latency")->isEnabled());

    int notified = 0;
    // With the page as context object the connection ends when the page is destroyed, so later
    // changes, such as connecting the amplifier, are not counted through it.
    QObject::connect(&world.control(), &NuxDeviceControl::changed, page, [&] { ++notified; });
    EXPECT_FALSE(tile("Hide non-applicable presets")->isChecked());
    tile("Hide non-applicable presets")->click();
    EXPECT_TRUE(tile("Hide non-applicable presets")->isChecked());
    EXPECT_EQ(notified, 1) << "the preset list re-reads the filter";
    EXPECT_EQ(prefsFile(world).value("hideNotApplicablePresets", Json()), Json(1));

    tab().navigator()->back();
    // Connecting happens with the page closed; it is then opened anew and the pointer fetched
    // again, as the old one belongs to the page that was left.
    connectModel(1);
    row("Advanced Settings")->click();
    page = qobject_cast<AdvancedSettings*>(tab().navigator()->topPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(tile("Calibrate BT Audio Latency")->isEnabled());
}

}  // namespace

namespace {

// Checks the root list and one device page, the USB one. The drag handler is looked for on the
// scroll area itself, which is why the page is searched for its QScrollArea first.
TEST_F(SettingsTest, TheListAndTheDevicePagesScrollByDragging) {
    connectModel(1);
    auto* list = qobject_cast<QScrollArea*>(tab().navigator()->root());
    ASSERT_TRUE(list);
    EXPECT_TRUE(DragScroll::isInstalled(list));
    row("USB Audio Settings")->click();
    QWidget* page = tab().navigator()->topPage();
    ASSERT_TRUE(page);
    auto* pageScroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(pageScroll);
    EXPECT_TRUE(DragScroll::isInstalled(pageScroll));
}

}  // namespace

namespace {

TEST_F(SettingsTest, AHiddenTabFollowsTheModelOnceItIsShownAgain) {
    tab();
    // The default model, index 0, has no microphone row while index 1 has one, so this row tells
    // which model the list was built for.
    EXPECT_FALSE(row("Microphone Settings"));
    tab().hide();
    world.control().setDeviceIndex(1);
    // The model has already changed at this point, yet the hidden list keeps its old rows; the
    // rebuild is put off until the tab is shown.
    EXPECT_FALSE(row("Microphone Settings")) << "not rebuilt while hidden";
    tab().show();
    settle();
    ASSERT_TRUE(row("Microphone Settings"));
    // The device row must name the new model too, so the whole list has caught up and not only the
    // device's own block.
    EXPECT_EQ(row("Device")->subtitle(), world.control().device().productName());
}

}  // namespace
