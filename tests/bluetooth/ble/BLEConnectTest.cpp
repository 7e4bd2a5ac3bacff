/*
 * Checks the path from a connect request to a usable BLE-MIDI link, and the ways it can break off.
 * A test scripts the device on the controller (delays, services, errors), asks the handler to
 * connect and moves the clock. An Outcome records how the request ended, while the handler's
 * status and the controller's request lists show the effects on both sides. Amplifiers and foot
 * controllers take the same request but follow different rules: the handler keeps an amplifier as
 * its connected device, while a foot controller is used through the connection returned to the
 * caller.
 */
#include "bluetooth/ble/BLETestSupport.h"

using namespace ble_test;
using S = MidiSetupStatus;
using ConnResult = Result<std::shared_ptr<BLEConnection>>;
using Outcome_ = ScriptedBLEController::ConnectOutcome;

namespace {

const QString kAmpName = QStringLiteral("VOVIVA DOVIR");

// What the device control does with every delivery of hits while connecting
// automatically: ask to connect each amplifier hit, in list order.
void connectEveryAmplifierOnFound(BLEMidiHandler& handler) {
    // The handler is also the context object, so the slot ends with it. Other statuses and manual
    // scans are passed over. The loop asks for all hits without looking at the result; refusing
    // the surplus ones is the handler's job.
    QObject::connect(&handler, &BLEMidiHandler::statusChanged, &handler,
                     [&handler](MidiSetupStatus s) {
                         if (s != MidiSetupStatus::deviceFound || handler.manualScan()) return;
                         for (const BLEScanResult& r : handler.nuxDevices())
                             handler.connectToDevice(r.device, {});
                     });
}

// Records how an attempt ended.
struct Outcome {
    // Counts instead of setting a flag, so that a callback run twice shows up.
    int completions = 0;
    bool failed = false;
    QString error;
    std::shared_ptr<BLEConnection> connection;
    // The lambda keeps a pointer to this Outcome, so the object must stay in place until the
    // attempt has ended. A failure and a success without a connection both leave connection null;
    // failed tells them apart.
    BLEController::ConnectCallback callback() {
        return [this](const ConnResult& r) {
            ++completions;
            failed = !r.ok();
            error = r.error;
            connection = r.value.value_or(nullptr);
        };
    }
};

// ---------------------------------------------------------------- automatic connection

class AutomaticConnection : public BleFixture, public ::testing::WithParamInterface<qint64> {};

// Both hits are advertised before the scan starts, so one delivery asks for two connections. With
// no delay the second request meets a finished connection, with 120 ms an attempt still running;
// both must be denied before they reach the controller.
TEST_P(AutomaticConnection, TakesTheFirstAmplifierAndDeniesTheNext) {
    const qint64 connectDelay = GetParam();
    connectEveryAmplifierOnFound(handler());
    ctl->script(kAmpId).connectDelayMs = connectDelay;
    ctl->script(kAmp2Id).connectDelayMs = connectDelay;
    ctl->advertise(hit(kAmpId, kAmpName));
    ctl->advertise(hit(kAmp2Id, QStringLiteral("NUX MIGHTY LITE")));
    startWithAdapterOn();
    clock.advance(connectDelay);

    EXPECT_EQ(ctl->connectRequests(), QStringList{kAmpId});
    EXPECT_EQ(linesContaining(QStringLiteral("Denying secondary connection!")), 1);
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().connectedDevice()->id, kAmpId);
    EXPECT_EQ(handler().currentStatus(), S::deviceConnected);
    EXPECT_FALSE(handler().isScanning());
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), S::deviceConnected), 1);
    EXPECT_TRUE(printed(QStringLiteral("[TonewellBLE] connectToDevice name=VOVIVA DOVIR id=") +
                        kAmpId + QStringLiteral(" amp=true")));
    EXPECT_TRUE(
        printed(QStringLiteral("[TonewellBLE] setNotifyValue(true) on MIDI characteristic")));
    EXPECT_EQ(ctl->notificationsEnabled(), QStringList{kAmpId});
    // The scan was stopped (its end reported) before the attempt said deviceConnecting.
    const auto idle = std::find(statuses.begin(), statuses.end(), S::deviceIdle);
    // These are the first occurrences. A missing idle report gives end(), which is not below
    // anything, so the comparison fails then too.
    const auto connecting = std::find(statuses.begin(), statuses.end(), S::deviceConnecting);
    EXPECT_LT(idle, connecting);
}

// At once, and with the second request arriving while the first link is being made.
INSTANTIATE_TEST_SUITE_P(Ble, AutomaticConnection, ::testing::Values(0, 120));

// The automatic scan runs out its 8 s before the amplifier is advertised, so the manual scan is
// the one that finds it. The hit is listed, but the connecting slot stands back and no request
// reaches the controller.
TEST_F(BleFixture, AManualScanEndsAutomaticConnection) {
    connectEveryAmplifierOnFound(handler());
    startWithAdapterOn();
    clock.advance(8000);
    ctl->advertise(hit(kAmpId, kAmpName));
    handler().startScanning();
    EXPECT_EQ(names(handler().nuxDevices()), QStringList{kAmpName});
    EXPECT_TRUE(ctl->connectRequests().isEmpty());
}

// ---------------------------------------------------------------- failed attempts

TEST_F(BleFixture, ATimedOutConnectDisconnectsAndReturnsToIdleSoANewAttemptCanStart) {
    // The device hangs, so the handler's own limit must end the attempt: still connecting at 4,999
    // ms, ended at 5,000 ms with one callback and one disconnect request. The second attempt would
    // be denied if the first still counted as running.
    startWithAdapterOn();
    ctl->script(kAmpId).connect = Outcome_::hang;
    Outcome first;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, first.callback());
    clock.advance(4999);
    EXPECT_EQ(handler().currentStatus(), S::deviceConnecting);
    EXPECT_TRUE(ctl->connectInProgress());
    EXPECT_EQ(first.completions, 0);

    clock.advance(1);
    EXPECT_EQ(first.completions, 1);
    EXPECT_EQ(first.connection, nullptr);
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
    EXPECT_FALSE(ctl->connectInProgress());
    EXPECT_EQ(ctl->disconnectRequests(), QStringList{kAmpId});
    EXPECT_EQ(linesContaining(QStringLiteral("[TonewellBLE] connect timeout after 5s")), 1);

    ctl->script(kAmpId).connect = Outcome_::succeed;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, {});
    EXPECT_EQ(handler().currentStatus(), S::deviceConnected);
    EXPECT_EQ(linesContaining(QStringLiteral("Denying secondary connection!")), 0);
}

// The limit passes at 5,000 ms and the link comes up at 6,000 ms. That explains the two disconnect
// requests: one for the timeout, one to close the late link.
TEST_F(BleFixture, ALinkThatComesUpAfterTheTimeOutIsClosedAndNotUsed) {
    startWithAdapterOn();
    ctl->script(kAmpId).connectDelayMs = 6000;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, {});
    clock.advance(6000);
    EXPECT_FALSE(ctl->isLinked(kAmpId));
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
    EXPECT_EQ(ctl->disconnectRequests().count(kAmpId), 2);
}

// One way for the setup to break. The script function changes the device just before the connect
// request.
struct FailedSetupRow {
    const char* name;
    std::function<void(ScriptedBLEController::DeviceScript&)> script;
    const char* line;  // printed for this failure
    bool failure;      // the caller gets a failure (else none)
};
// Gives GoogleTest a readable row, as the struct holds a std::function and has no output operator.
void PrintTo(const FailedSetupRow& row, std::ostream* os) {
    *os << row.name;
}

class FailedSetup : public BleFixture, public ::testing::WithParamInterface<FailedSetupRow> {};

// Whatever step breaks, the handler must end in the same state: one callback, no connection, link
// closed, status idle. Afterwards the script is put back to its defaults and a second request has
// to succeed, which proves that nothing of the broken attempt still blocks the device.
TEST_P(FailedSetup, DisconnectsForgetsTheDeviceAndReturnsToIdle) {
    const FailedSetupRow& row = GetParam();
    startWithAdapterOn();
    row.script(ctl->script(kAmpId));
    Outcome outcome;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, outcome.callback());

    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.failed, row.failure);
    EXPECT_EQ(outcome.connection, nullptr);
    EXPECT_TRUE(printed(QString::fromUtf8(row.line)))
        << DebugConsole::instance().text().toStdString();
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_FALSE(ctl->connectInProgress());
    EXPECT_FALSE(ctl->isLinked(kAmpId));

    // The next amplifier attempt is not refused.
    ctl->script(kAmpId) = {};
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, {});
    EXPECT_EQ(handler().currentStatus(), S::deviceConnected);
}

// A connect or discovery error reaches the caller as a failure. A device that answers but lacks
// the MIDI service or its characteristic gives a success without a connection.
INSTANTIATE_TEST_SUITE_P(
    Ble, FailedSetup,
    ::testing::Values(
        FailedSetupRow{"ConnectError",
                       [](auto& s) {
                           s.connect = Outcome_::fail;
                           s.failText = "le-connection-abort-by-local";
                       },
                       "Connect error le-connection-abort-by-local", true},
        FailedSetupRow{
            "NoMidiService",
            [](auto& s) {
                s.services = QList<BLEServiceInfo>{{"0000180f-0000-1000-8000-00805f9b34fb", {}}};
            },
            "[TonewellBLE] MIDI service missing; cannot complete BLE-MIDI setup", false},
        FailedSetupRow{"NoDataCharacteristic",
                       [](auto& s) {
                           s.services = QList<BLEServiceInfo>{
                               {ble_midi::kServiceUuid, {"00002a00-0000-1000-8000-00805f9b34fb"}}};
                       },
                       "[TonewellBLE] MIDI characteristic missing; cannot complete BLE-MIDI setup",
                       false},
        FailedSetupRow{"DiscoveryError", [](auto& s) { s.discoveryError = "GATT error"; },
                       "[TonewellBLE] discoverServices failed: GATT error", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the other connect error above, this text is not passed on as a failure. No disconnect may
// be requested either, since that would cut the link that already exists.
TEST_F(BleFixture, AlreadyConnectedEndsQuietlyAndLeavesThatLinkAlone) {
    startWithAdapterOn();
    ctl->script(kAmpId).connect = Outcome_::fail;
    ctl->script(kAmpId).failText = "already_connected";
    Outcome outcome;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, outcome.callback());
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_FALSE(outcome.failed);
    EXPECT_TRUE(ctl->disconnectRequests().isEmpty());
}

// The characteristic is listed twice and both finds are printed, but notifications are enabled and
// deviceConnected is reported once.
TEST_F(BleFixture, SetupRunsOncePerLinkEvenIfSeveralCharacteristicsMatch) {
    startWithAdapterOn();
    ctl->script(kAmpId).services = QList<BLEServiceInfo>{
        {ble_midi::kServiceUuid, {ble_midi::kCharacteristicUuid, ble_midi::kCharacteristicUuid}}};
    connectAmp();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), S::deviceConnected), 1);
    EXPECT_EQ(ctl->notificationsEnabled().size(), 1);
    EXPECT_EQ(linesContaining(QStringLiteral("[TonewellBLE] midiCharacteristic ") +
                              ble_midi::kCharacteristicUuid + QStringLiteral(" found")),
              2);
}

// The printed text is compared in full, including the order of the service list, so a change in
// wording or separators fails here.
TEST_F(BleFixture, DiscoveryIsPrinted) {
    startWithAdapterOn();
    connectAmp();
    EXPECT_TRUE(printed(
        QStringLiteral("[TonewellBLE] discoverServices count=2 uuids=[00001800-0000-1000-8000-"
                       "00805f9b34fb, 03b80e5a-ede8-4b33-a751-6ce34ec4c700]")));
    EXPECT_TRUE(printed(QStringLiteral(
        "[TonewellBLE] midiService 03b80e5a-ede8-4b33-a751-6ce34ec4c700 found=true")));
    EXPECT_TRUE(printed(QStringLiteral(
        "[TonewellBLE] midiService characteristic=7772e5db-3868-4112-a1a9-f2669d106bf3")));
}

// ---------------------------------------------------------------- setup interrupted

TEST_F(BleFixture, ALinkLostDuringSetupEndsTheAttemptAndReturnsToIdle) {
    // With discovery delayed by 200 ms the device is linked but not yet set up. Losing the link in
    // this gap reports idle, while losing it after setup reports deviceDisconnected. The discovery
    // result that arrives later must not run the callback again.
    startWithAdapterOn();
    ctl->script(kAmpId).discoveryDelayMs = 200;
    Outcome outcome;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, outcome.callback());
    EXPECT_TRUE(handler().connectedDevice().has_value());  // linked, services pending
    ctl->dropLink(kAmpId);
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    clock.advance(200);  // the late discovery changes nothing
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
}

// The caller breaks off between link and discovery. The pending request still gets its one
// callback, and the discovery due at 200 ms must not turn the status to connected.
TEST_F(BleFixture, DisconnectDuringSetupEndsTheAttempt) {
    startWithAdapterOn();
    ctl->script(kAmpId).discoveryDelayMs = 200;
    Outcome outcome;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, outcome.callback());
    handler().disconnectDevice();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_FALSE(ctl->connectInProgress());
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
    clock.advance(200);
    EXPECT_NE(handler().currentStatus(), S::deviceConnected);
}

// The adapter goes off before the link is made. The attempt ends at once, without waiting for its
// timeout, and the 300 ms mark must neither bring the device back nor replace bluetoothOff.
TEST_F(BleFixture, AdapterOffDuringAnAttemptEndsItWithNone) {
    startWithAdapterOn();
    ctl->script(kAmpId).connectDelayMs = 300;
    Outcome outcome;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, outcome.callback());
    ctl->setAdapterState(BleAdapterState::off);
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.connection, nullptr);
    EXPECT_FALSE(ctl->connectInProgress());
    clock.advance(300);
    EXPECT_EQ(handler().currentStatus(), S::bluetoothOff);
    EXPECT_FALSE(handler().connectedDevice().has_value());
}

// ---------------------------------------------------------------- link loss, disconnect

TEST_F(BleFixture, LinkLossReportsDisconnectedAndAReconnectStartsAFreshLink) {
    // The listener belongs to the first link, so after a reconnect it has to be registered again.
    // The lost link also takes its MIDI characteristic with it.
    startWithAdapterOn();
    connectAmp();
    std::vector<BlePacket> oldRx, newRx;
    handler().registerDataListener([&](const BlePacket& p) { oldRx.push_back(p); });

    ctl->dropLink(kAmpId);
    EXPECT_EQ(handler().currentStatus(), S::deviceDisconnected);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_FALSE(ctl->hasMidiCharacteristic());

    connectAmp();
    handler().registerDataListener([&](const BlePacket& p) { newRx.push_back(p); });
    ctl->notify(kAmpId, cc(11, 34));
    // A subscription belongs to its link: the old one hears nothing of the new link.
    EXPECT_TRUE(oldRx.empty());
    EXPECT_EQ(newRx, std::vector<BlePacket>{cc(11, 34)});
}

TEST_F(BleFixture, NotificationsArePrintedUnlessEmptyAndAllReachTheListener) {
    startWithAdapterOn();
    connectAmp();
    std::vector<BlePacket> rx;
    const auto subscription =
        handler().registerDataListener([&](const BlePacket& p) { rx.push_back(p); });
    ctl->notify(kAmpId, cc(11, 34));
    ctl->notify(kAmpId, BlePacket());
    EXPECT_EQ(rx, (std::vector<BlePacket>{cc(11, 34), BlePacket()}));
    EXPECT_EQ(linesContaining(QStringLiteral("[TonewellBLE] rx ")), 1);
    EXPECT_TRUE(printed(QStringLiteral("[TonewellBLE] rx 5 bytes [128, 128, 176, 11, 34]")));

    // The returned handle ends the subscription: the next packet leaves the count at 2.
    QObject::disconnect(subscription);
    ctl->notify(kAmpId, cc(11, 35));
    EXPECT_EQ(rx.size(), 2u);
}

// After a completed setup a requested disconnect reports deviceDisconnected, as a lost link does.
// The callback has run by the time the call returns, as no time passes here.
TEST_F(BleFixture, DisconnectDeviceDropsTheAmplifierAndReportsDisconnected) {
    startWithAdapterOn();
    connectAmp();
    bool completed = false;
    handler().disconnectDevice([&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(printed(QStringLiteral("[TonewellBLE] disconnectDevice ") + kAmpId));
    EXPECT_EQ(handler().currentStatus(), S::deviceDisconnected);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_FALSE(ctl->isLinked(kAmpId));
}

TEST_F(BleFixture, DisconnectWithoutAnAmplifierDoesNothing) {
    startWithAdapterOn();
    // Starting up has already reported statuses, so the test compares the count instead of
    // expecting an empty list.
    const size_t before = statuses.size();
    handler().disconnectDevice();
    EXPECT_EQ(statuses.size(), before);
    EXPECT_TRUE(ctl->disconnectRequests().isEmpty());
}

// ---------------------------------------------------------------- foot controllers

TEST_F(BleFixture, AFootControllerLinkCarriesItsNotificationsAndItsLinkState) {
    // A foot controller does not become the connected device, so its data and link state are read
    // from the connection object. The shared status must not take its link loss for that of the
    // amplifier.
    startWithAdapterOn();
    Outcome outcome;
    handler().connectToDevice(BLEDevice{kFootId, QStringLiteral("FootCtrl")}, outcome.callback());
    ASSERT_NE(outcome.connection, nullptr);
    EXPECT_FALSE(handler().connectedDevice().has_value());  // not an amplifier
    EXPECT_TRUE(printed(QStringLiteral("[TonewellBLE] connectToDevice name=FootCtrl id=") +
                        kFootId + QStringLiteral(" amp=false")));

    std::vector<BlePacket> rx;
    std::vector<BleDeviceState> states;
    QObject::connect(outcome.connection.get(), &BLEConnection::dataReceived,
                     [&](const BlePacket& p) { rx.push_back(p); });
    QObject::connect(outcome.connection.get(), &BLEConnection::stateChanged,
                     [&](BleDeviceState s) { states.push_back(s); });
    ctl->notify(kFootId, bytes({0x80, 0x80, 0x90, 60, 100}));
    EXPECT_EQ(rx, std::vector<BlePacket>{bytes({0x80, 0x80, 0x90, 60, 100})});

    ctl->dropLink(kFootId);
    EXPECT_EQ(states, std::vector<BleDeviceState>{BleDeviceState::disconnected});
    EXPECT_FALSE(outcome.connection->isConnected());
    // A foot controller's link loss is not the amplifier's.
    EXPECT_NE(handler().currentStatus(), S::deviceDisconnected);
}

// An attempt in progress blocks an amplifier request even if it is for a foot controller. The
// refused caller gets its callback at once, and the controller sees one request.
TEST_F(BleFixture, AnAmplifierRequestWhileAFootControllerConnectsIsRefused) {
    startWithAdapterOn();
    ctl->script(kFootId).connectDelayMs = 100;
    handler().connectToDevice(BLEDevice{kFootId, QStringLiteral("FootCtrl")}, {});
    Outcome amp;
    handler().connectToDevice(BLEDevice{kAmpId, kAmpName}, amp.callback());
    EXPECT_EQ(amp.completions, 1);
    EXPECT_TRUE(printed(QStringLiteral("Denying secondary connection!")));
    EXPECT_EQ(ctl->connectRequests(), QStringList{kFootId});
}

// The reverse order is allowed. The foot controller's attempt sets the shared status to
// deviceConnecting and its success does not set it back, so the status alone does not tell whether
// an amplifier is connected; connectedDevice() does.
TEST_F(BleFixture, AFootControllerRequestWhileAnAmplifierIsConnectedProceeds) {
    startWithAdapterOn();
    connectAmp();
    Outcome foot;
    handler().connectToDevice(BLEDevice{kFootId, QStringLiteral("FootCtrl")}, foot.callback());
    EXPECT_NE(foot.connection, nullptr);
    EXPECT_EQ(handler().currentStatus(), S::deviceConnecting);
    EXPECT_EQ(handler().connectedDevice()->id, kAmpId);
}

// Foot controller attempts may overlap. The first ends at 50 ms and the second at 50 + 30 = 80 ms,
// and connectInProgress() stays true until both are done.
TEST_F(BleFixture, SeveralFootControllersConnectAtOnce) {
    startWithAdapterOn();
    const QString other = QStringLiteral("fc:00:00:00:00:02");
    ctl->script(kFootId).connectDelayMs = 50;
    ctl->script(other).connectDelayMs = 80;
    Outcome a, b;
    handler().connectToDevice(BLEDevice{kFootId, QStringLiteral("FootCtrl")}, a.callback());
    handler().connectToDevice(BLEDevice{other, QStringLiteral("Pedal")}, b.callback());
    clock.advance(50);
    EXPECT_NE(a.connection, nullptr);
    EXPECT_TRUE(ctl->connectInProgress());  // the second is still being made
    clock.advance(30);
    EXPECT_NE(b.connection, nullptr);
    EXPECT_FALSE(ctl->connectInProgress());
}

// The service is there but its characteristic list is empty. As with an amplifier, the caller gets
// one callback without a connection, and the link already made is closed.
TEST_F(BleFixture, AFootControllerWithoutTheDataCharacteristicYieldsNone) {
    startWithAdapterOn();
    ctl->script(kFootId).services = QList<BLEServiceInfo>{{ble_midi::kServiceUuid, {}}};
    Outcome foot;
    handler().connectToDevice(BLEDevice{kFootId, QStringLiteral("FootCtrl")}, foot.callback());
    EXPECT_EQ(foot.completions, 1);
    EXPECT_EQ(foot.connection, nullptr);
    EXPECT_FALSE(ctl->isLinked(kFootId));
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
}

}  // namespace
