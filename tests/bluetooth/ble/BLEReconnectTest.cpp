// An amplifier whose link is lost is looked for again by itself: scans spaced further and
// further apart, the same amplifier connected as soon as one sees it, and nothing else
// woken meanwhile. A disconnection the user asked for, and the user's own scan, are left
// alone.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/ble/BLETestSupport.h"

using namespace ble_test;
using S = MidiSetupStatus;

namespace {

class Reconnect : public BleFixture {
protected:
    // Connected, then out of range: the link drops and the amplifier is no longer seen.
    void connectThenLoseTheAmp() {
        startWithAdapterOn();
        clock.advance(BLEController::kScanDurationMs);
        connectAmp();
        ctl->clearRecords();
        ctl->script(kAmpId).connect = ScriptedBLEController::ConnectOutcome::fail;
        ctl->dropLink(kAmpId);
        ASSERT_EQ(handler().currentStatus(), S::deviceDisconnected);
    }
    void backInRange() {
        ctl->script(kAmpId).connect = ScriptedBLEController::ConnectOutcome::succeed;
        ctl->advertise(hit(kAmpId, QStringLiteral("VOVIVA DOVIR")));
    }
    // Virtual times, from the drop, at which a scan started.
    std::vector<qint64> scanStartsOver(qint64 ms) {
        std::vector<qint64> at;
        int seen = ctl->scanStarts();
        const qint64 start = clock.nowMs();
        for (qint64 t = 0; t < ms; t += 500) {
            clock.advance(500);
            if (ctl->scanStarts() != seen) at.push_back(clock.nowMs() - start);
            seen = ctl->scanStarts();
        }
        return at;
    }
};

}  // namespace

TEST_F(Reconnect, TheLostAmplifierBackInRangeIsConnectedAgainByItself) {
    connectThenLoseTheAmp();
    EXPECT_TRUE(handler().reconnecting());
    EXPECT_TRUE(
        printed(QStringLiteral("[TonewellBLE] reconnect: looking for VOVIVA DOVIR id=") + kAmpId));

    clock.advance(20000);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    backInRange();
    // At most the longest pause and one scan later it is linked and set up again.
    clock.advance(BLEController::kReconnectDelaysMs.back() + 500);
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().connectedDevice()->id, kAmpId);
    EXPECT_EQ(handler().currentStatus(), S::deviceConnected);
    EXPECT_FALSE(handler().reconnecting());

    // Found: no further scan runs.
    const int scans = ctl->scanStarts();
    clock.advance(10 * 60 * 1000);
    EXPECT_EQ(ctl->scanStarts(), scans);
}

TEST_F(Reconnect, ScansBackOffAndStopAfterTheBoundWithOnlyOneTimerBetweenThem) {
    connectThenLoseTheAmp();
    QSignalSpy gaveUp(&handler(), &BLEMidiHandler::reconnectGaveUp);
    const std::vector<qint64> starts = scanStartsOver(BLEController::kReconnectGiveUpMs + 60000);

    // The first scans follow each other after growing pauses (each scan lasts 8 s).
    const qint64 scan = BLEController::kScanDurationMs;
    ASSERT_GE(starts.size(), 5u);
    EXPECT_EQ(starts[0], 1000);
    EXPECT_EQ(starts[1], 1000 + scan + 2000);
    EXPECT_EQ(starts[2], 1000 + scan + 2000 + scan + 4000);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], scan + BLEController::kReconnectDelaysMs.front());
        EXPECT_LE(starts[i] - starts[i - 1], scan + BLEController::kReconnectDelaysMs.back());
    }
    // Bounded: none after the limit, and the user is told once.
    EXPECT_LE(starts.back(), BLEController::kReconnectGiveUpMs);
    EXPECT_LE(starts.size(), 25u);
    EXPECT_EQ(gaveUp.count(), 1);
    EXPECT_FALSE(handler().reconnecting());
    EXPECT_EQ(clock.pending(), 0u);
    EXPECT_EQ(handler().currentStatus(), S::deviceIdle);
}

TEST_F(Reconnect, ADisconnectionAskedForIsNotUndone) {
    // Let go while linked, and let go while being looked for.
    for (const bool whileLookingFor : {false, true}) {
        SCOPED_TRACE(whileLookingFor ? "while looked for" : "while linked");
        if (whileLookingFor) {
            connectThenLoseTheAmp();
            backInRange();
            handler().disconnectDevice();
        } else {
            startWithAdapterOn();
            clock.advance(BLEController::kScanDurationMs);
            connectAmp();
            backInRange();
            handler().disconnectDevice();
            EXPECT_EQ(handler().currentStatus(), S::deviceDisconnected);
        }
        EXPECT_FALSE(handler().reconnecting());
        const int scans = ctl->scanStarts();
        clock.advance(120000);
        EXPECT_EQ(ctl->scanStarts(), scans);
        EXPECT_FALSE(handler().connectedDevice().has_value());
        TearDown();
        SetUp();
    }
}

TEST_F(Reconnect, TheUsersOwnScanIsNeitherStoppedNorUsedToConnect) {
    connectThenLoseTheAmp();
    backInRange();
    handler().startScanning();
    ASSERT_TRUE(ctl->centralScanning());
    // The round due meanwhile waits for the user's scan: it runs its full time and what it
    // finds is listed for the user to choose.
    clock.advance(BLEController::kScanDurationMs - 100);
    EXPECT_TRUE(ctl->centralScanning());
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_EQ(names(handler().nuxDevices()), QStringList{QStringLiteral("VOVIVA DOVIR")});
    // After it, the search goes on and connects the amplifier.
    clock.advance(BLEController::kReconnectDelaysMs.back() + 100);
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().connectedDevice()->id, kAmpId);
}

// Away 40 s, the user's Stop Scanning 5 s after the drop: the search is over for the
// rest of the minute, although the amplifier is back in range; the user's Scan resumes it.
TEST_F(Reconnect, TheUsersStopEndsTheSearchUntilTheUserScansAgain) {
    connectThenLoseTheAmp();
    ctl->clearAdvertisements();
    clock.advance(5000);
    ASSERT_TRUE(ctl->centralScanning()) << "the search's first scan";
    handler().stopScanning();
    EXPECT_FALSE(ctl->centralScanning());
    EXPECT_FALSE(handler().reconnecting());
    EXPECT_FALSE(handler().mayConnectUnasked(BLEMidiHandler::Unasked::lostAmplifier));
    const int scans = ctl->scanStarts();
    clock.advance(35000);
    backInRange();
    clock.advance(20000);
    EXPECT_EQ(ctl->scanStarts(), scans) << "no scan";
    EXPECT_TRUE(ctl->connectRequests().isEmpty()) << "no connection";
    EXPECT_EQ(clock.pending(), 0u) << "no timer left to start one";

    handler().startScanning();
    EXPECT_TRUE(handler().reconnecting());
    clock.advance(BLEController::kScanDurationMs + BLEController::kReconnectDelaysMs.back() + 500);
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().connectedDevice()->id, kAmpId);
}

TEST_F(Reconnect, OnlyTheLostAmplifierIsConnectedAndAnotherChosenByHandEndsTheSearch) {
    connectThenLoseTheAmp();
    ctl->advertise(hit(kAmp2Id, QStringLiteral("DURURO ZAZA DEZ")));
    clock.advance(30000);
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_FALSE(ctl->connectRequests().contains(kAmp2Id));

    handler().connectToDevice(BLEDevice{kAmp2Id, QStringLiteral("DURURO ZAZA DEZ")}, {});
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_FALSE(handler().reconnecting());
    // The first amplifier back in range stays unconnected: the second one is in use.
    backInRange();
    clock.advance(120000);
    EXPECT_EQ(handler().connectedDevice()->id, kAmp2Id);
}

TEST_F(Reconnect, BluetoothOffPausesTheSearchAndItGoesOnOnceOn) {
    connectThenLoseTheAmp();
    ctl->setAdapterState(BleAdapterState::off);
    const int scans = ctl->scanStarts();
    clock.advance(60000);
    EXPECT_EQ(ctl->scanStarts(), scans);
    EXPECT_TRUE(handler().reconnecting());

    backInRange();
    ctl->setAdapterState(BleAdapterState::on);
    clock.advance(BLEController::kScanDurationMs + BLEController::kReconnectDelaysMs.back() + 500);
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().connectedDevice()->id, kAmpId);
}
