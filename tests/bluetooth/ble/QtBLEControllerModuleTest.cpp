// The program's Bluetooth comes from a module loaded when Bluetooth starts. These cases
// load the module the tree builds, and check that a missing or foreign file leaves
// Bluetooth unavailable instead of failing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/ble_controllers/QtBLEController.h"
#include "utilities/DebugPrint.h"

namespace {

// A host that drops what it is told. scheduleOnce never runs its callback and hands back a cancel
// function that does nothing, so a central given this host gets no timed work done; the cases that
// use it look just at what loadCentral returns and logs.
class NoHost : public BLECentralHost {
public:
    void reportAdapterState(BleAdapterState) override {}
    void reportScanning(bool) override {}
    void reportScanHit(const BLEScanResult&) override {}
    void reportLinkState(const QString&, BleDeviceState) override {}
    void reportNotification(const QString&, const QString&, const BlePacket&) override {}
    void log(const QString&) override {}
    std::function<void()> scheduleOnce(qint64, std::function<void()>) override {
        return [] {};
    }
};

class QtBLEControllerModule : public ::testing::Test {
protected:
    // The console is one shared object, so text left by an earlier case could otherwise satisfy
    // the checks for logged lines.
    void SetUp() override { DebugConsole::instance().clear(); }
    void TearDown() override {
        // The handler and the factory are shared by the whole process; both are put back so that
        // the next case does not meet this one's controller.
        BLEMidiHandler::resetInstance(nullptr);
        QtBLEController::setCentralFactory({});
    }
    NoHost host;
};

}  // namespace

TEST_F(QtBLEControllerModule, TheBuiltModuleGivesACentral) {
    std::unique_ptr<BLECentral> central =
        QtBLEController::loadCentral(QStringLiteral(TONEWELL_QTBLE_MODULE), host);
    ASSERT_NE(central, nullptr);
    // Nothing is asked of the adapter before init.
    EXPECT_FALSE(central->isAvailable());
}

TEST_F(QtBLEControllerModule, AMissingOrForeignFileGivesNoCentral) {
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("libtonewell_qtble.so"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();
    struct Case {
        QString path;
        const char* line;
    };
    // The first path is never created, while the second file exists but holds plain text, so the
    // two fail at different points and log different lines. The console is not cleared between
    // them, which is harmless because neither line contains the other.
    for (const Case& c : {Case{dir.filePath(QStringLiteral("missing.so")), "module not found"},
                          Case{foreign, "module not usable"}}) {
        EXPECT_EQ(QtBLEController::loadCentral(c.path, host), nullptr) << c.line;
        EXPECT_TRUE(DebugConsole::instance().text().contains(QLatin1String(c.line))) << c.line;
    }
}

TEST_F(QtBLEControllerModule, WithoutACentralBluetoothIsOffAndEverythingFailsAtOnce) {
    // A factory that returns null puts the controller where a failed loadCentral would leave it,
    // without needing a file.
    QtBLEController::setCentralFactory([](BLECentralHost&) { return nullptr; });
    BLEMidiHandler::resetInstance(std::make_unique<QtBLEController>());
    BLEMidiHandler& handler = BLEMidiHandler::instance();
    handler.initBle();
    EXPECT_EQ(handler.currentStatus(), MidiSetupStatus::bluetoothOff);
    handler.startScanning();
    EXPECT_FALSE(handler.isScanning());
    int completions = 0;
    handler.connectToDevice(BLEDevice{QStringLiteral("aa:bb:cc:dd:ee:01"), QStringLiteral("X")},
                            [&](const auto& result) {
                                ++completions;
                                EXPECT_FALSE(result.value.value_or(nullptr));
                            });
    // Nothing waits or runs an event loop after connectToDevice, so a count of 1 means the
    // callback ran inside the call, and ran once.
    EXPECT_EQ(completions, 1);
}
