/*
 * Runs the controller manager against a scripted Bluetooth world and a clock moved by hand: which
 * controllers are listed, when they are connected, and what their input does. Input sent with
 * cc(), key() or send() reaches the manager, which either runs the matching hotkey, seen as a
 * change on the simulated amplifier, or hands it to the learn mode callback. Scans, timeouts and
 * waits pass by advancing the clock, so a test has to advance it, or run what is due, before it
 * looks at their results.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "midi/controllers/RemoteWorld.h"
#include "midi/controllers/UsbMidiManager.h"
#include "platform/UserNotices.h"

namespace {

using namespace remote_test;
using HC = HotkeyControl;
using Start = RemoteWorld::Start;

// One input as learn mode reports it. value is empty for a keyboard key and holds the position for
// a control change.
struct Captured {
    QString controller;
    qint64 code;
    std::optional<int> value;
    QString label;
};

// Learn mode as the dialog uses it: every input is recorded.
struct Capture {
    // The callback keeps a pointer to this object, so it has to be cancelled with
    // cancelOnDataOverride() before the object goes if more input is to follow.
    explicit Capture(MidiControllerManager& m) {
        m.setOnDataOverride(
            [this](MidiController& c, qint64 code, std::optional<int> value, const QString& label) {
                inputs.push_back({c.name(), code, value, label});
            });
    }
    std::vector<Captured> inputs;
};

// A USB-MIDI source listing fixed devices.
class ListingUsbMidiManager final : public UsbMidiManager {
public:
    explicit ListingUsbMidiManager(Devices d) : devices(std::move(d)) {}
    // Answers at once, inside the call, so a USB scan has its result when it returns. The list is
    // passed by value and stays here for the next scan.
    void getDevices(std::function<void(Devices)> done) override { done(devices); }
    Devices devices;
};

TEST(ControllerManager, WithoutFootControllersOnlyTheKeyboardIsListedAndConnected) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::inRange);
    // Takes away the amplifier's advertisement as well as the foot controller's, so the scan has
    // nothing to find.
    w.world.ble->clearAdvertisements();
    w.world.start();
    w.world.clock.advance(10000);
    ASSERT_EQ(w.controllerNames(), QStringList{QStringLiteral("HID Input")});
    const auto& keyboard = *w.manager().controllers().front();
    EXPECT_TRUE(keyboard.connected());
    EXPECT_EQ(keyboard.type(), ControllerType::Hid);
    EXPECT_EQ(keyboard.id(), QStringLiteral("__hid__"));
}

TEST(ControllerManager, TheFirstScanEndingWithoutAnAmplifierConnectsTheFootControllers) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::noAmplifier);
    QSignalSpy changed(&w.manager(), &MidiControllerManager::changed);
    w.world.start();
    // The controller is listed as soon as it is heard; connecting it waits for the scan to end,
    // when it is known whether an amplifier was found.
    ASSERT_EQ(w.controllerNames(), (QStringList{"HID Input", "FootCtrl"}));
    EXPECT_FALSE(w.foot()->connected());
    EXPECT_EQ(w.foot()->type(), ControllerType::MidiBle);
    EXPECT_EQ(w.foot()->id(), kFootId);
    EXPECT_GT(changed.count(), 0);

    // The extra 100 ms carry the clock past the end of the scan, so that what follows it has run
    // too.
    w.world.clock.advance(BLEController::kScanDurationMs + 100);
    EXPECT_TRUE(w.foot()->connected());

    // Later scans list new controllers but connect nothing by themselves.
    w.world.ble->advertise(footHit(QStringLiteral("fc:00:00:00:00:02"), QStringLiteral("Pedal")));
    w.manager().startScan();
    w.world.clock.advance(BLEController::kScanDurationMs + 100);
    ASSERT_NE(w.controller(QStringLiteral("Pedal")), nullptr);
    EXPECT_FALSE(w.controller(QStringLiteral("Pedal"))->connected());
    EXPECT_TRUE(w.foot()->connected());
}

// The counterpart of the test before: FootCtrl is heard and listed, but it has no hotkeys and an
// amplifier was connected, so it is left alone.
TEST(ControllerManager, AScanThatConnectsAnAmplifierConnectsNoFootController) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::inRange);
    w.world.connectAndSettle(20000);
    ASSERT_NE(w.foot(), nullptr);
    EXPECT_FALSE(w.foot()->connected());
}

// A pedal set up in an earlier run was left unconnected whenever the start-up scan
// connected the amplifier.
TEST(ControllerManager, AFootControllerWithHotkeysIsReconnectedAtStartBesideTheAmplifier) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    QFile file(w.world.data.file(QStringLiteral("midicontrollers.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The hotkey in the entry is what makes this controller one to reconnect. 11539583 is
    // 0xB0147F, the code of the press sent below, and index 2 is the channel it selects.
    file.write(R"([{"name":"FootCtrl","id":"fc:00:00:00:00:01","hotkeys":[)"
               R"({"name":"CC 14 7f","control":"HotkeyControl.ChannelByIndex","code":11539583,)"
               R"("index":2,"subIndex":0,"invert":false}]}])");
    file.close();
    w.manager();
    w.world.connectAndSettle(20000);
    EXPECT_TRUE(w.world.control().isConnected()) << "the amplifier still connects";
    ASSERT_NE(w.foot(), nullptr);
    EXPECT_TRUE(w.foot()->connected());
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 2);
}

// A world whose controller file sets up the foot controller, which is switched on only
// after the start: the start-up scan connects the amplifier and sees no foot controller.
class FootSwitchedOnLater {
public:
    // Uses EXPECT because ASSERT returns from the function it stands in, which a constructor does
    // not allow.
    explicit FootSwitchedOnLater(bool withHotkeys = true)
        : w(RemoteWorld::PlugPro, Start::beforeManager) {
        QFile file(w.world.data.file(QStringLiteral("midicontrollers.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withHotkeys ? R"([{"name":"FootCtrl","id":"fc:00:00:00:00:01","hotkeys":[)"
                                 R"({"name":"CC 14 7f","control":"HotkeyControl.ChannelByIndex",)"
                                 R"("code":11539583,"index":2,"subIndex":0,"invert":false}]}])"
                               : R"([{"name":"FootCtrl","id":"fc:00:00:00:00:01","hotkeys":[]}])");
        file.close();
        w.world.ble->clearAdvertisements();
        // Only the amplifier is advertised again, and the file is written before w.manager() reads
        // it, so the start-up scan knows of the pedal without hearing it.
        w.amp->advertise();
        startMs = w.world.clock.nowMs();
        w.manager();
        w.world.connectAndSettle(20000);
        // Scans up to here belong to the start; laterScans() counts from this mark.
        scansAtStart = w.world.ble->scanStarts();
    }
    int laterScans() { return w.world.ble->scanStarts() - scansAtStart; }

    RemoteWorld w;
    qint64 startMs = 0;
    int scansAtStart = 0;
};

TEST(ControllerManager, AFootControllerSwitchedOnAfterTheStartIsFoundByALaterScan) {
    FootSwitchedOnLater f;
    ASSERT_TRUE(f.w.world.control().isConnected());
    EXPECT_EQ(f.w.foot(), nullptr);
    f.w.world.ble->advertise(footHit());
    // Moves in half-second steps to stop close to the start of the first later scan. The limit of
    // 120 seconds after the start keeps the loop finite if no scan comes.
    while (f.laterScans() == 0 && f.w.world.clock.nowMs() - f.startMs < 120000)
        f.w.world.clock.advance(500);
    ASSERT_EQ(f.laterScans(), 1);
    EXPECT_GE(f.w.world.clock.nowMs() - f.startMs,
              MidiControllerManager::controllerWatchDelaysMs[0])
        << "the first wait is counted from the start-up scan's end";
    // Gives the scan time to find the controller and connect it; at its start there is nothing to
    // see yet.
    f.w.world.clock.advance(10000);
    ASSERT_NE(f.w.foot(), nullptr);
    EXPECT_TRUE(f.w.foot()->connected());
    EXPECT_TRUE(f.w.world.control().isConnected()) << "the amplifier stays connected";
    f.w.cc(20, 127);
    EXPECT_EQ(f.w.amp->currentChannel(), 2) << "its hotkeys work";
    // An hour more, in which a watch that had not ended would have scanned again.
    f.w.world.clock.advance(3600000);
    EXPECT_EQ(f.laterScans(), 1) << "found: no more scans";
}

TEST(ControllerManager, TheLookForAFootControllerThatNeverComesIsBounded) {
    const struct {
        const char* name;
        bool withHotkeys;
        bool scanByHand;
        // Without help the manager makes one scan for each entry of controllerWatchDelaysMs and
        // then gives up. An entry without hotkeys is not looked for at all. In the last case the
        // total is two, the scan by hand included, however long the clock runs on.
        int scans;
    } cases[] = {
        {"a pedal set up in the file", true, false,
         int(std::size(MidiControllerManager::controllerWatchDelaysMs))},
        {"a pedal without hotkeys", false, false, 0},
        {"the user scans by hand", true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FootSwitchedOnLater f(c.withHotkeys);
        if (c.scanByHand) {
            f.w.world.clock.advance(60000);
            f.w.manager().startScan();
            f.w.world.clock.advance(10000);
        }
        // Two hours of clock time, so a watch without an end would show up as extra scans.
        f.w.world.clock.advance(2 * 3600000);
        EXPECT_EQ(f.laterScans(), c.scans);
        EXPECT_TRUE(f.w.world.control().isConnected());
        EXPECT_EQ(f.w.foot(), nullptr);
    }
}

// A second address advertises the same name. The name identifies a controller, so the list does
// not grow.
TEST(ControllerManager, AControllerAdvertisingAListedNameIsListedOnce) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::inRange);
    w.world.ble->advertise(footHit(QStringLiteral("fc:00:00:00:00:09"), kFootName));
    w.world.start();
    EXPECT_EQ(w.controllerNames(), (QStringList{"HID Input", "FootCtrl"}));
}

TEST(ControllerManager, NotificationsOfTheFootControllerExecuteItsHotkeys) {
    RemoteWorld w;
    // The code packs the three message bytes: B0 for a control change, 0x14 for controller 20,
    // 0x7F for value 127. cc(20, 127) makes the same number and so selects channel 2.
    w.foot()->assignHotkey(HC::ChannelByIndex, 2, 0xB0147F, "CC 14 7f", false);
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 2);
}

TEST(ControllerManager, InLearnModeInputsGoToTheCaptureAndNothingExecutes) {
    RemoteWorld w;
    w.foot()->assignHotkey(HC::ChannelByIndex, 2, 0xB0147F, "CC 14 7f", false);
    w.keyboard().assignHotkey(HC::ChannelByIndex, 3, 0x00070004, "A", false);
    // Both hotkeys above match input sent below, so a channel other than 0 would betray one that
    // ran in spite of learn mode.
    Capture capture(w.manager());

    w.cc(20, 127);
    w.key(0x00070004, QStringLiteral("A"));
    w.send(midi({0x90, 0x3C, 0}));  // a released note is no input
    w.send(midi({0x90, 0x3C, 0x28}));

    EXPECT_EQ(w.amp->currentChannel(), 0);
    // Four inputs were sent and three recorded: a note-on with velocity 0 means release.
    ASSERT_EQ(capture.inputs.size(), 3u);
    EXPECT_EQ(capture.inputs[0].controller, kFootName);
    EXPECT_EQ(capture.inputs[0].code, 0xB0147F);
    EXPECT_EQ(capture.inputs[0].value, 127);
    EXPECT_EQ(capture.inputs[0].label, QStringLiteral("CC 14 7f"));
    EXPECT_EQ(capture.inputs[1].controller, QStringLiteral("HID Input"));
    EXPECT_EQ(capture.inputs[1].code, 458756);
    EXPECT_FALSE(capture.inputs[1].value.has_value());
    EXPECT_EQ(capture.inputs[2].label, QStringLiteral("NO 3c"));

    // The same press that was captured before now runs its hotkey, so learn mode has not touched
    // the hotkeys.
    w.manager().cancelOnDataOverride();
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 2);
}

// Notifications with no controller input in them: a pedal sending active sensing or a
// clock, bare headers, cut or SysEx packets. Neither the learn dialog nor a hotkey sees
// them, not even one stored with the code such junk was once learnt as.
TEST(ControllerManager, NotificationsWithoutAnInputAreNeitherLearntNorExecuted) {
    RemoteWorld w;
    // Two hotkeys laid as traps: if a message without usable input were read as code 0, or as a
    // control change with zeros, one of them would run.
    w.foot()->assignHotkey(HC::NextChannel, 0, 0, "", false);
    w.foot()->assignHotkey(HC::DrumsVolume, 0, 0xB00000, "CC 00 00", false);
    // Among them: B0 07 lacks its value; B0 45 80 has 0x80 where a value belongs, though data
    // bytes stay below 0x80; 07 10 has data but no status byte before it.
    const QByteArray junk[] = {QByteArray(1, char(0x80)),
                               midi({}),
                               midi({0xFE}),
                               midi({0xF8}),
                               midi({0xB0, 0x07}),
                               midi({0xB0, 0x45, 0x80}),
                               midi({0xF0, 0x7E, 0x00, 0x06, 0x01, 0x80, 0xF7}),
                               midi({0xE0, 0x10}),
                               midi({0x07, 0x10})};
    {
        // First round in learn mode. The override is cancelled inside the block, while the Capture
        // it points to still exists.
        Capture capture(w.manager());
        for (const QByteArray& packet : junk) w.send(packet);
        EXPECT_TRUE(capture.inputs.empty());
        w.manager().cancelOnDataOverride();
    }
    // Second round with the hotkeys live. The level is noted first, as a drum volume hotkey that
    // ran would move it.
    const double level = w.device().drumsVolume();
    for (const QByteArray& packet : junk) w.send(packet);
    w.world.clock.advance(100);
    EXPECT_EQ(w.amp->currentChannel(), 0);
    EXPECT_EQ(w.device().drumsVolume(), level);
    // Nothing went out to the amplifier either, which would catch a hotkey that leaves channel and
    // volume as they were.
    EXPECT_TRUE(w.world.written().empty());
}

// An expression pedal packs several positions into one notification: each is applied
// in order, so the last one is where the pedal stands.
TEST(ControllerManager, EveryMessageOfANotificationIsAppliedInOrder) {
    RemoteWorld w;
    // The stored value byte is 00, yet the messages below carry 10, 20 and 30 and all apply: for
    // this volume hotkey the value is the pedal's position, not part of the match.
    w.foot()->assignHotkey(HC::DrumsVolume, 0, 0xB00700, "CC 07 00", false);
    std::vector<double> levels;
    auto& control = w.world.control();
    QObject::connect(&control, &NuxDeviceControl::changed, &control,
                     [&] { levels.push_back(w.device().drumsVolume()); });
    // 0x81 and 0x82 are timestamp bytes between messages. The last message, 07 30, has no status
    // byte and takes over B0 from the one before, as MIDI's running status allows.
    w.send(midi({0xB0, 0x07, 10, 0x81, 0xB0, 0x07, 20, 0x82, 0x07, 30}));
    // One change for each message. Positions run from 0 to 127 and volume from 0 to 100, so 10
    // becomes about 7.87.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(levels[0], 10 / 127.0 * 100);
    EXPECT_DOUBLE_EQ(levels[1], 20 / 127.0 * 100);
    EXPECT_DOUBLE_EQ(levels[2], 30 / 127.0 * 100);
    EXPECT_DOUBLE_EQ(w.device().drumsVolume(), 30 / 127.0 * 100);
}

// Learning takes the first message of a notification, the control that was pressed, with
// and without timestamp bytes alike.
TEST(ControllerManager, LearningTakesTheFirstMessageOfANotification) {
    RemoteWorld w;
    Capture capture(w.manager());
    // A press and its release in one notification: 14 00 reuses the status B0. Taking the last
    // message would learn the release, "CC 14 00".
    w.send(midi({0xB0, 0x14, 0x7F, 0x14, 0x00}));
    // After the leading byte 80 come two program changes with no timestamp between them. A program
    // change has a single data byte, so C0 05 is complete and the next C0 begins another.
    w.send(QByteArray::fromHex("80c005c006"));
    ASSERT_EQ(capture.inputs.size(), 2u);
    EXPECT_EQ(capture.inputs[0].label, QStringLiteral("CC 14 7f"));
    EXPECT_EQ(capture.inputs[1].label, QStringLiteral("PC 05"));
}

TEST(ControllerManager, ADisconnectedControllerStaysListedAndKeepsItsHotkeysOnReconnect) {
    RemoteWorld w;
    w.foot()->assignHotkey(HC::ChannelByIndex, 2, 0xB0147F, "CC 14 7f", false);
    QSignalSpy changed(&w.manager(), &MidiControllerManager::changed);
    w.world.ble->dropLink(kFootId);
    // The loss is handled when due events run, not inside dropLink().
    w.world.clock.runDue();
    EXPECT_TRUE(
        DebugConsole::instance().text().contains(QStringLiteral("Midi controller disconnected")));
    ASSERT_NE(w.foot(), nullptr);
    EXPECT_FALSE(w.foot()->connected());
    EXPECT_GT(changed.count(), 0);
    // Told in the window, not only by a grey tile on a page that may be closed.
    const auto notices = UserNotices::instance().take();
    // take() also empties the list, so the second take() below sees just what the reconnection
    // adds.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("\"FootCtrl\" lost its connection")));

    w.connectFoot();
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 2);
    // Back: the news of the loss is over, and the window takes its notice away.
    const auto back = UserNotices::instance().take();
    ASSERT_EQ(back.size(), 1u);
    // An empty text together with the earlier text in answers marks this as a withdrawal, not a
    // new message; the two texts must be equal for the window to find the notice.
    EXPECT_TRUE(back[0].text.isEmpty());
    EXPECT_EQ(back[0].answers, notices[0].text);
}

TEST(ControllerManager, AFailedConnectionLeavesTheControllerNotConnected) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::inRange);
    w.world.ble->script(kFootId).connect = ScriptedBLEController::ConnectOutcome::fail;
    w.world.connectAndSettle();
    std::optional<bool> result;
    w.foot()->connect([&result](bool ok) { result = ok; });
    // Passes the connect timeout, so the callback must have run by now: the result has to be
    // false, not still unset.
    w.world.clock.advance(BLEController::kConnectTimeoutMs + 100);
    EXPECT_EQ(result, false);
    EXPECT_FALSE(w.foot()->connected());
}

TEST(ControllerManager, StartScanListsTheKeyboardAloneUntilTheScanReportsAgain) {
    RemoteWorld w;
    w.world.ble->advertise(footHit(QStringLiteral("fc:00:00:00:00:02"), QStringLiteral("Pedal")));
    w.manager().startScan();
    w.world.clock.runDue();
    // The connected controller comes back, and the scan adds what it finds.
    EXPECT_EQ(w.controllerNames(), (QStringList{"HID Input", "FootCtrl", "Pedal"}));
    w.world.clock.advance(BLEController::kScanDurationMs + 100);
    EXPECT_FALSE(w.manager().isScanning());

    // Not connected, the pedal is dropped by the next scan, and found again by it.
    w.world.ble->clearAdvertisements();
    w.manager().startScan();
    w.world.clock.advance(BLEController::kScanDurationMs + 100);
    // Nothing advertises any more, so FootCtrl is listed on the strength of its connection alone.
    EXPECT_EQ(w.controllerNames(), (QStringList{"HID Input", "FootCtrl"}));
}

// The radio is already scanning, so the count of scan starts must not go up; the list alone goes
// back to the keyboard.
TEST(ControllerManager, StartScanWhileAScanRunsOnlyResetsTheList) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::noAmplifier);
    w.world.start();
    ASSERT_TRUE(w.manager().isScanning());
    const int starts = w.world.ble->scanStarts();
    w.manager().startScan();
    EXPECT_EQ(w.controllerNames(), QStringList{QStringLiteral("HID Input")});
    EXPECT_EQ(w.world.ble->scanStarts(), starts);
    w.manager().stopScan();
    // The end of the scan reaches the manager as an event, and the list is filled again when that
    // event runs.
    w.world.clock.runDue();
    EXPECT_FALSE(w.manager().isScanning());
    EXPECT_EQ(w.controllerNames(), (QStringList{"HID Input", "FootCtrl"}))
        << "the scanning event lists the found controllers again";
}

TEST(ControllerManager, UsbDevicesJoinAfterTheFileHasBeenRead) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::inRange);
    auto pedal = std::make_shared<UsbMidiController>(QStringLiteral("USB Pedal #3"),
                                                     QStringLiteral("usb-1"), nullptr);
    w.manager().setUsbMidiManager(
        std::make_unique<ListingUsbMidiManager>(UsbMidiManager::Devices{pedal}));
    // One millisecond short of the delay the device is not yet listed; the next millisecond brings
    // it in, which pins the delay exactly.
    w.world.clock.advance(MidiControllerManager::usbScanDelayMs - 1);
    EXPECT_EQ(w.controllerNames(), QStringList{QStringLiteral("HID Input")});
    w.world.clock.advance(1);
    // The listed name is cut at the "#": "USB Pedal #3" becomes "USB Pedal ", with the space
    // before it kept.
    EXPECT_EQ(w.controllerNames(), (QStringList{"HID Input", "USB Pedal "}));
    EXPECT_EQ(w.manager().controllers().back()->type(), ControllerType::MidiUsb);
    // A later scan replaces the entry of the same name instead of listing it twice.
    w.manager().scanUsb();
    EXPECT_EQ(w.controllerNames(), (QStringList{"HID Input", "USB Pedal "}));
}

}  // namespace
