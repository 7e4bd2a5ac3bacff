/*
 * Checks how the BLE handler follows the Bluetooth adapter: the state it keeps, the permission
 * flag, the status it reports, and when a scan starts and ends. The tests set the adapter on the
 * scripted controller ctl, call initBle() and read the handler. Reported statuses gather in the
 * fixture's list, so passing values can be checked as well as the last one. Scan time runs on a
 * clock that the tests move by hand.
 */
#include "bluetooth/ble/BLETestSupport.h"

using namespace ble_test;
using S = MidiSetupStatus;

namespace {

// One adapter state and what the handler must show after initBle(). The name serves as test name
// and in failure output.
struct AdapterRow {
    const char* name;
    BleAdapterState adapter;
    BleState bleState;
    bool permissionDenied;
    MidiSetupStatus status;
    bool scans;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AdapterRow; without it a failure would print the row's raw bytes.
void PrintTo(const AdapterRow& row, std::ostream* os) {
    *os << row.name;
}

class AdapterStateTable : public BleFixture, public ::testing::WithParamInterface<AdapterRow> {};

// The adapter is set before initBle(), so the handler has to pick up a state that was there first.
// The clock does not move, so a scan that started is still running when it is checked.
TEST_P(AdapterStateTable, EachAdapterStateSetsBleStateFlagStatusAndScan) {
    const AdapterRow& row = GetParam();
    ctl->setAdapterState(row.adapter);
    handler().initBle();
    EXPECT_EQ(handler().bleState(), row.bleState);
    EXPECT_EQ(handler().bluetoothPermissionDenied(), row.permissionDenied);
    EXPECT_EQ(handler().currentStatus(), row.status);
    EXPECT_EQ(ctl->scanStarts(), row.scans ? 1 : 0);
    EXPECT_EQ(handler().isScanning(), row.scans);
    EXPECT_EQ(linesContaining(QStringLiteral("[TonewellBLE] adapter state=")), 1);
}

// A missing permission shows as Bluetooth off plus the flag, and turningOn already counts as on
// and scans.
INSTANTIATE_TEST_SUITE_P(
    Ble, AdapterStateTable,
    ::testing::Values(
        // A scan start delivers its (empty) hit list: deviceFound follows deviceSearching.
        AdapterRow{"unknown", BleAdapterState::unknown, BleState::unknown, false, S::unknown,
                   false},
        AdapterRow{"unavailable", BleAdapterState::unavailable, BleState::off, false,
                   S::bluetoothOff, false},
        AdapterRow{"unauthorized", BleAdapterState::unauthorized, BleState::off, true,
                   S::bluetoothOff, false},
        AdapterRow{"turningOn", BleAdapterState::turningOn, BleState::on, false, S::deviceFound,
                   true},
        AdapterRow{"on", BleAdapterState::on, BleState::on, false, S::deviceFound, true},
        AdapterRow{"off", BleAdapterState::off, BleState::off, false, S::bluetoothOff, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Before initBle() the adapter being on changes nothing: no scan, no queued packet, no connect
// request. The connect callback must still run, without a connection, or its caller would wait
// forever.
TEST_F(BleFixture, BeforeInitTheStatusIsUnknownAndRequestsAreIgnored) {
    ctl->setAdapterState(BleAdapterState::on);
    handler().startScanning();
    handler().sendData(cc(7, 10));
    bool completed = false;
    std::shared_ptr<BLEConnection> connection;
    handler().connectToDevice(BLEDevice{kAmpId, QStringLiteral("VOVIVA DOVIR")},
                              [&](const auto& r) {
                                  completed = true;
                                  connection = r.value.value_or(nullptr);
                              });
    EXPECT_TRUE(completed);
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(handler().currentStatus(), S::unknown);
    EXPECT_FALSE(handler().permissionGranted());
    EXPECT_EQ(ctl->scanStarts(), 0);
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
    EXPECT_TRUE(ctl->connectRequests().isEmpty());
}

TEST_F(BleFixture, InitPrintsItsLinesInOrder) {
    ctl->setAdapterState(BleAdapterState::off);
    handler().initBle();
    const QString text = DebugConsole::instance().text();
    const qsizetype granted = text.indexOf(QStringLiteral("BLE permissions granted!"));
    const qsizetype init =
        text.indexOf(QStringLiteral("[TonewellBLE] ScriptedBLEController.init()"));
    const qsizetype done =
        text.indexOf(QStringLiteral("BLEMidiHandler:Init() controller=ScriptedBLEController"));
    // indexOf() gives -1 for missing text, so this check together with the two orderings below
    // proves that all three lines were printed.
    ASSERT_GE(granted, 0);
    EXPECT_LT(granted, init);
    EXPECT_LT(init, done);
    EXPECT_TRUE(handler().permissionGranted());
}

// Two adapter events and two scan requests give the four searching reports, yet the controller is
// started once. The timeout is tested at its edge: still scanning at 7,999 ms, ended at 8,000 ms.
TEST_F(BleFixture, TurningOnThenOnRunsOneScanThatEndsIdleAfterEightSeconds) {
    ctl->setAdapterState(BleAdapterState::turningOn);
    handler().initBle();
    ctl->setAdapterState(BleAdapterState::on);
    EXPECT_EQ(ctl->scanStarts(), 1);
    // Each adapter event and each scan request reports searching.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), S::deviceSearching), 4);
    EXPECT_TRUE(printed(QStringLiteral("[TonewellBLE] startScan timeout=8s")));

    clock.advance(7999);
    EXPECT_TRUE(handler().isScanning());
    EXPECT_NE(handler().currentStatus(), S::deviceIdle);
    clock.advance(1);
    EXPECT_FALSE(handler().isScanning());
    EXPECT_FALSE(ctl->centralScanning());
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
}

TEST_F(BleFixture, AScanEndingWhileAnAmplifierIsConnectedDoesNotReportIdle) {
    startWithAdapterOn();
    connectAmp();
    handler().startScanning();
    // Drops the reports from connecting and from the scan start, so that an empty list proves the
    // scan's end was silent.
    statuses.clear();
    clock.advance(8000);
    EXPECT_FALSE(handler().isScanning());
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(handler().connectedDevice().has_value());
}

// The refusal is set before the adapter comes on, because that already starts a scan. Ten seconds
// pass the 8 s limit: with no scan running, no timeout turns the status to idle.
TEST_F(BleFixture, ARefusedScanStartChangesOnlyTheStatus) {
    ctl->setRefuseScans(true);
    startWithAdapterOn();
    EXPECT_EQ(handler().currentStatus(), S::deviceSearching);
    EXPECT_FALSE(handler().isScanning());
    clock.advance(10000);
    EXPECT_EQ(handler().currentStatus(), S::deviceSearching);
}

TEST_F(BleFixture, UnauthorizedThenOnClearsThePermissionFlag) {
    ctl->setAdapterState(BleAdapterState::unauthorized);
    handler().initBle();
    EXPECT_TRUE(handler().bluetoothPermissionDenied());
    ctl->setAdapterState(BleAdapterState::on);
    EXPECT_FALSE(handler().bluetoothPermissionDenied());
    EXPECT_EQ(handler().bleState(), BleState::on);
}

// turningOff ends the scan but leaves bleState at on; in the table above, off is what goes with
// BleState::off.
TEST_F(BleFixture, TurningOffStopsTheScanAndKeepsTheRest) {
    startWithAdapterOn();
    ctl->setAdapterState(BleAdapterState::turningOff);
    EXPECT_EQ(ctl->scanStops(), 1);
    EXPECT_EQ(handler().bleState(), BleState::on);
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);  // the scan ended, no amplifier
}

// Two events in this order: the adapter going off clears the device and reports bluetoothOff, then
// the link event replaces that status with deviceDisconnected.
TEST_F(BleFixture, AdapterOffWhileConnectedForgetsTheAmplifierAndTheLinkEventReportsDisconnected) {
    startWithAdapterOn();
    connectAmp();
    ctl->setAdapterState(BleAdapterState::off);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().currentStatus(), S::bluetoothOff);
    ctl->dropLink(kAmpId);
    EXPECT_EQ(handler().currentStatus(), S::deviceDisconnected);
}

// Here the answer has to be a success that holds no connection, not a failure. ok() is tested
// first because a failure may have no value to dereference.
TEST_F(BleFixture, ScanAndConnectDoNothingWhileTheAdapterIsOff) {
    ctl->setAdapterState(BleAdapterState::off);
    handler().initBle();
    handler().startScanning();
    bool completed = false;
    handler().connectToDevice(BLEDevice{kAmpId, QStringLiteral("VOVIVA DOVIR")},
                              [&](const auto& r) { completed = r.ok() && !*r.value; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(ctl->scanStarts(), 0);
    EXPECT_TRUE(ctl->connectRequests().isEmpty());
    EXPECT_EQ(handler().currentStatus(), S::bluetoothOff);
}

}  // namespace
