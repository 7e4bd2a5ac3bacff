// The real QtBLEController, with the program's Bluetooth module, against a mock BlueZ on
// a private D-Bus bus.
//
// Qt Bluetooth reads the system-bus address and chooses its backend once per process,
// so each case runs the matching QtBLEControllerChild test in a child process of this
// binary, with the environment set before Qt Bluetooth starts. These tests wait on real
// D-Bus round trips; every wait polls with a deadline of a few seconds.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/ble_controllers/QtBLEController.h"
#include "support/MockBlueZ.h"

namespace {

constexpr const char* kChildFlag = "TONEWELL_BLE_E2E_CHILD";
constexpr int kWaitMs = 4000;

const QString kAmpAddress = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kFootAddress = QStringLiteral("AA:BB:CC:DD:EE:02");
const QString kBareAmpAddress = QStringLiteral("AA:BB:CC:DD:EE:04");

// Starts one child case with the given environment.
void startChild(QProcess& child, const char* caseName, QProcessEnvironment env) {
    env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
    // What Qt's D-Bus library itself leaves at exit is not the program's to answer for.
    const QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    env.insert(
        QStringLiteral("LSAN_OPTIONS"),
        (lsan.isEmpty() ? QString() : lsan + QLatin1Char(':')) +
            QStringLiteral("suppressions=" TONEWELL_SOURCE_DIR "/tests/support/lsan-qt-dbus.supp"));
    // The child runs its one case whatever shard this process is.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=QtBLEControllerChild.") + QString::fromLatin1(caseName)});
    ASSERT_TRUE(child.waitForStarted(5000));
}

// Waits for the child to end and expects it to have passed; earlier is what it printed
// before.
void expectChildPassed(QProcess& child, const QByteArray& earlier = {}) {
    // Bounded: a child that blocks fails the test instead of hanging it.
    const bool finished = child.waitForFinished(30000);
    if (!finished) child.kill();
    const QString output = QString::fromUtf8(earlier + child.readAll());
    if (qEnvironmentVariableIsSet("TONEWELL_TEST_VERBOSE"))
        std::printf("%s\n", output.toUtf8().constData());
    ASSERT_TRUE(finished) << "the child did not finish:\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Runs one child case with the given environment and expects it to pass.
void runChild(const char* caseName, const QProcessEnvironment& env) {
    QProcess child;
    startChild(child, caseName, env);
    expectChildPassed(child);
}

TEST(QtBLEControllerEndToEnd, ScanConnectNotifyWriteAndLinkLossAgainstAMockBlueZ) {
    const QString why = MockBlueZ::unavailableReason();
    if (!why.isEmpty()) GTEST_SKIP() << "mock BlueZ unavailable: " << why.toStdString();
    MockBlueZ mock;
    QString error;
    ASSERT_TRUE(mock.start(true, &error)) << error.toStdString();
    runChild("MockBlueZ", mock.childEnvironment());
}

// The amplifier's Bluetooth service stops answering (its process frozen) while the program
// writes to it: the program's event loop goes on all the while, the window is told, and
// the write reaches the amplifier once the service answers again.
TEST(QtBLEControllerEndToEnd, AServiceThatStopsAnsweringHoldsUpNothingAndLosesNoWrite) {
    const QString why = MockBlueZ::unavailableReason();
    if (!why.isEmpty()) GTEST_SKIP() << "mock BlueZ unavailable: " << why.toStdString();
    MockBlueZ mock;
    QString error;
    ASSERT_TRUE(mock.start(true, &error)) << error.toStdString();
    runChild("StalledService", mock.childEnvironment());
}

TEST(QtBLEControllerEndToEnd, WithoutAnAdapterNothingBlocks) {
    const QString why = MockBlueZ::unavailableReason();
    if (!why.isEmpty()) GTEST_SKIP() << "mock BlueZ unavailable: " << why.toStdString();
    MockBlueZ mock;
    QString error;
    ASSERT_TRUE(mock.start(true, &error)) << error.toStdString();
    runChild("NoAdapter", mock.childEnvironment());
}

constexpr const char* kWaitingForService = "waiting for the Bluetooth service";

// The system's Bluetooth service started after the program: Bluetooth is unavailable
// until then, without Qt Bluetooth loaded, and starts once the service is there.
TEST(QtBLEControllerEndToEnd, TheBluetoothServiceStartingLaterStartsBluetooth) {
    const QString why = MockBlueZ::unavailableReason();
    if (!why.isEmpty()) GTEST_SKIP() << "mock BlueZ unavailable: " << why.toStdString();
    MockBlueZ mock;
    QString error;
    ASSERT_TRUE(mock.start(false, &error)) << error.toStdString();
    QProcess child;
    startChild(child, "ServiceStartsLater", mock.childEnvironment());
    QByteArray output;
    QDeadlineTimer deadline(20000);
    while (!output.contains(kWaitingForService) && child.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        child.waitForReadyRead(100);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains(kWaitingForService)) << output.toStdString();
    ASSERT_TRUE(mock.startBlueZ(&error, QStringLiteral("hci0"))) << error.toStdString();
    expectChildPassed(child, output);
}

TEST(QtBLEControllerEndToEnd, WithoutASystemBusNothingBlocks) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A bus address where no bus listens, as on a machine without D-Bus.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath("no-bus"));
    env.remove(QStringLiteral("BLUETOOTH_FORCE_DBUS_LE_VERSION"));
    runChild("NoBus", env);
}

// ---------------------------------------------------------------- the child side

class QtBLEControllerChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kChildFlag))
            GTEST_SKIP()
                << "runs only as a child of QtBLEControllerEndToEnd, which provides its bus";
        // The program's own Bluetooth module, loaded as the program loads it.
        QtBLEController::setCentralFactory(
            [](BLECentralHost& host) {
                return QtBLEController::loadCentral(QStringLiteral(TONEWELL_QTBLE_MODULE), host);
            },
            true);
        BLEMidiHandler::resetInstance(std::make_unique<QtBLEController>());
        QObject::connect(&handler(), &BLEMidiHandler::statusChanged,
                         [this](MidiSetupStatus s) { statuses.push_back(s); });
    }
    void TearDown() override {
        BLEMidiHandler::resetInstance(nullptr);
        QtBLEController::setCentralFactory({});
    }
    BLEMidiHandler& handler() { return BLEMidiHandler::instance(); }

    // With no adapter the link must report Bluetooth as off and refuse everything at once.
    void expectOffAndInert() {
        handler().initBle();
        const MidiSetupStatus s = handler().currentStatus();
        EXPECT_TRUE(s == MidiSetupStatus::bluetoothOff || s == MidiSetupStatus::unknown)
            << toString(s).toStdString();
        EXPECT_NE(handler().bleState(), BleState::on);
        handler().startScanning();
        EXPECT_FALSE(handler().isScanning());
        int completions = 0;
        handler().connectToDevice(
            BLEDevice{QStringLiteral("aa:bb:cc:dd:ee:01"), QStringLiteral("VOVIVA DOVIR")},
            [&](const auto& r) {
                ++completions;
                EXPECT_FALSE(r.value.value_or(nullptr));
            });
        EXPECT_EQ(completions, 1);
        handler().sendData(QByteArray::fromHex("8080b0070a"));
        EXPECT_EQ(handler().bleController().queuedPacketCount(), 0);
        handler().disconnectDevice();
    }

    std::vector<MidiSetupStatus> statuses;
};

QString lower(const QString& address) {
    return address.toLower();
}

TEST_F(QtBLEControllerChild, MockBlueZ) {
    ASSERT_EQ(MockBlueZ::call(QStringLiteral("AddMidiAdapter"), {QStringLiteral("hci0")}),
              QStringLiteral("/org/bluez/hci0"));
    const QString midi = ble_midi::kServiceUuid;
    MockBlueZ::call(QStringLiteral("AddPeripheral"),
                    {QStringLiteral("hci0"), kAmpAddress, QStringLiteral("VOVIVA DOVIR"), QString(),
                     QStringLiteral("midi")});
    MockBlueZ::call(QStringLiteral("AddPeripheral"),
                    {QStringLiteral("hci0"), kFootAddress, QStringLiteral("Pedal"), midi,
                     QStringLiteral("midi")});
    MockBlueZ::call(QStringLiteral("AddPeripheral"),
                    {QStringLiteral("hci0"), QStringLiteral("AA:BB:CC:DD:EE:03"),
                     QStringLiteral("Headphones"), QString(), QStringLiteral("midi")});
    MockBlueZ::call(QStringLiteral("AddPeripheral"),
                    {QStringLiteral("hci0"), kBareAmpAddress, QStringLiteral("NUX MIGHTY LITE"),
                     QString(), QStringLiteral("no-service")});

    // Adapter on: a scan starts by itself and sorts what it sees.
    handler().bleController().setScanDurationMs(1000);
    handler().initBle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler().bleState() == BleState::on; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return handler().nuxDevices().size() == 2 && handler().controllerDevices().size() == 1;
        },
        kWaitMs));
    EXPECT_EQ(handler().nuxDevices()[0].id(), lower(kAmpAddress));
    EXPECT_EQ(handler().nuxDevices()[0].device.name, QStringLiteral("VOVIVA DOVIR"));
    EXPECT_EQ(handler().controllerDevices()[0].id(), lower(kFootAddress));
    // The shortened limit ends the scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler().isScanning(); }, kWaitMs));
    EXPECT_EQ(handler().currentStatus(), MidiSetupStatus::deviceIdle);

    // The amplifier: connect, discovery, notifications on through the CCCD.
    handler().connectToDevice(handler().nuxDevices()[0].device, {});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handler().currentStatus() == MidiSetupStatus::deviceConnected; }, kWaitMs));
    ASSERT_TRUE(handler().connectedDevice().has_value());
    EXPECT_EQ(handler().connectedDevice()->id, lower(kAmpAddress));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return MockBlueZ::call(QStringLiteral("NotifyingState"), {kAmpAddress}) ==
                   QStringLiteral("true");
        },
        kWaitMs));

    std::vector<QByteArray> rx;
    handler().registerDataListener([&](const QByteArray& p) { rx.push_back(p); });
    MockBlueZ::call(QStringLiteral("Notify"), {kAmpAddress, QStringLiteral("8080b00b22")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rx.empty(); }, kWaitMs));
    EXPECT_EQ(rx.front(), QByteArray::fromHex("8080b00b22"));

    // Packets reach the characteristic as writes without response ("command").
    handler().sendData(QByteArray::fromHex("8080b0070a"));
    handler().sendData(QByteArray::fromHex("8080c003"));
    handler().sendData(QByteArray::fromHex("8080f04358700280f7"));
    const QStringList expected{QStringLiteral("80 80 b0 07 0a|command"),
                               QStringLiteral("80 80 c0 03|command"),
                               QStringLiteral("80 80 f0 43 58 70 02 80 f7|command")};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return MockBlueZ::callList(QStringLiteral("Writes"), {kAmpAddress}).size() >= 3; },
        kWaitMs));
    EXPECT_EQ(MockBlueZ::callList(QStringLiteral("Writes"), {kAmpAddress}), expected);

    // A foot controller next to the amplifier: its own link and notifications.
    std::shared_ptr<BLEConnection> foot;
    handler().connectToDevice(handler().controllerDevices()[0].device,
                              [&](const auto& r) { foot = r.value.value_or(nullptr); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return foot != nullptr; }, kWaitMs));
    std::vector<QByteArray> footRx;
    std::vector<BleDeviceState> footStates;
    QObject::connect(foot.get(), &BLEConnection::dataReceived,
                     [&](const QByteArray& p) { footRx.push_back(p); });
    QObject::connect(foot.get(), &BLEConnection::stateChanged,
                     [&](BleDeviceState s) { footStates.push_back(s); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return MockBlueZ::call(QStringLiteral("NotifyingState"), {kFootAddress}) ==
                   QStringLiteral("true");
        },
        kWaitMs));
    MockBlueZ::call(QStringLiteral("Notify"), {kFootAddress, QStringLiteral("8080903c64")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !footRx.empty(); }, kWaitMs));
    EXPECT_EQ(footRx.front(), QByteArray::fromHex("8080903c64"));

    // Link loss of the amplifier.
    MockBlueZ::call(QStringLiteral("DropLink"), {kAmpAddress});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handler().currentStatus() == MidiSetupStatus::deviceDisconnected; }, kWaitMs));
    EXPECT_FALSE(handler().connectedDevice().has_value());
    EXPECT_FALSE(handler().bleController().hasMidiCharacteristic());

    // And of the foot controller.
    MockBlueZ::call(QStringLiteral("DropLink"), {kFootAddress});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !footStates.empty(); }, kWaitMs));
    EXPECT_EQ(footStates.back(), BleDeviceState::disconnected);

    // An amplifier without the BLE-MIDI service is let go and the status returns to idle.
    bool done = false;
    handler().connectToDevice(handler().nuxDevices()[1].device, [&](const auto& r) {
        done = true;
        EXPECT_FALSE(r.value.value_or(nullptr));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    EXPECT_EQ(handler().currentStatus(), MidiSetupStatus::deviceIdle);
    EXPECT_FALSE(handler().connectedDevice().has_value());

    // The adapter powered off.
    QDBusInterface adapter(QStringLiteral("org.bluez"), QStringLiteral("/org/bluez/hci0"),
                           QStringLiteral("org.freedesktop.DBus.Properties"),
                           QDBusConnection::systemBus());
    adapter.call(QStringLiteral("Set"), QStringLiteral("org.bluez.Adapter1"),
                 QStringLiteral("Powered"), QVariant::fromValue(QDBusVariant(false)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handler().currentStatus() == MidiSetupStatus::bluetoothOff; }, kWaitMs));
    EXPECT_EQ(handler().bleState(), BleState::off);
}

// The longest the event loop went without running a 20 ms tick, while fn waits.
template <typename F>
qint64 longestPauseOfTheLoopDuring(F&& fn) {
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    tick.start(20);
    fn();
    longest = std::max(longest, sinceTick.elapsed());
    return longest;
}

TEST_F(QtBLEControllerChild, StalledService) {
    MockBlueZ::call(QStringLiteral("AddMidiAdapter"), {QStringLiteral("hci0")});
    MockBlueZ::call(QStringLiteral("AddPeripheral"),
                    {QStringLiteral("hci0"), kAmpAddress, QStringLiteral("VOVIVA DOVIR"), QString(),
                     QStringLiteral("midi")});
    handler().bleController().setScanDurationMs(1000);
    handler().initBle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler().nuxDevices().isEmpty(); }, kWaitMs));
    handler().connectToDevice(handler().nuxDevices()[0].device, {});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handler().currentStatus() == MidiSetupStatus::deviceConnected; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return MockBlueZ::call(QStringLiteral("NotifyingState"), {kAmpAddress}) ==
                   QStringLiteral("true");
        },
        kWaitMs));
    std::vector<bool> stalls;
    QObject::connect(&handler(), &BLEMidiHandler::linkStalled,
                     [&](bool stalled) { stalls.push_back(stalled); });

    const uint pid =
        QDBusConnection::systemBus().interface()->servicePid(QStringLiteral("org.bluez"));
    ASSERT_GT(pid, 0u);
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    const qint64 pause = longestPauseOfTheLoopDuring([&] {
        handler().sendData(QByteArray::fromHex("8080b02b40"));
        QTest::qWait(int(BLEController::kWriteStallMs) + 1500);
        EXPECT_EQ(stalls, std::vector<bool>{true}) << "the stall is told";
        ::kill(pid_t(pid), SIGCONT);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return MockBlueZ::callList(QStringLiteral("Writes"), {kAmpAddress})
                    .contains(QStringLiteral("80 80 b0 2b 40|command"));
            },
            kWaitMs))
            << "the write reaches the amplifier once the service answers";
    });
    ::kill(pid_t(pid), SIGCONT);
    // A loop held by a blocking call would pause for the whole stall (D-Bus waits 25 s).
    EXPECT_LT(pause, 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stalls.size() == 2; }, kWaitMs));
    EXPECT_EQ(stalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(handler().bleController().queuedPacketCount(), 0);
}

TEST_F(QtBLEControllerChild, NoAdapter) {
    expectOffAndInert();
}

TEST_F(QtBLEControllerChild, NoBus) {
    expectOffAndInert();
}

bool qtBluetoothLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Bluetooth");
}

TEST_F(QtBLEControllerChild, ServiceStartsLater) {
    handler().initBle();
    EXPECT_NE(handler().bleState(), BleState::on);
    EXPECT_FALSE(qtBluetoothLoaded()) << "nothing to reach yet";
    std::printf("%s\n", kWaitingForService);
    std::fflush(stdout);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handler().bleState() == BleState::on; }, 20000));
    EXPECT_TRUE(qtBluetoothLoaded());
}

}  // namespace
