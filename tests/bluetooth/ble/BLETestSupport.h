/*
 * Common ground for the Bluetooth tests: builders for hits and packets, and a fixture that puts a
 * scripted controller behind the handler singleton. Tests act through the handler or the
 * controller, move time with the clock, then read back the recorded statuses and the debug
 * console.
 */
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "bluetooth/BLEMidiHandler.h"
#include "support/ScriptedBLEController.h"
#include "support/VirtualScheduler.h"
#include "utilities/DebugPrint.h"

// Declared outside ble_test because GoogleTest searches the namespace of the enum itself.
inline void PrintTo(MidiSetupStatus s, std::ostream* os) {
    *os << toString(s).toStdString();
}
inline void PrintTo(BleState s, std::ostream* os) {
    *os << toString(s).toStdString();
}

namespace ble_test {

inline const QString kAmpId = QStringLiteral("aa:00:00:00:00:01");
inline const QString kAmp2Id = QStringLiteral("aa:00:00:00:00:02");
// Also spelled out in the debug line a scan test expects, so the two must change together.
inline const QString kFootId = QStringLiteral("fc:00:00:00:00:01");

inline BLEScanResult hit(const QString& id, const QString& name, QStringList services = {},
                         QString localName = {}, int rssi = -60) {
    BLEScanResult r;
    r.device = BLEDevice{id, name};
    r.serviceUuids = std::move(services);
    r.localName = std::move(localName);
    r.rssi = rssi;
    return r;
}

inline BlePacket bytes(std::initializer_list<int> values) {
    BlePacket p;
    // Taking ints lets callers write 0x80 and above without a narrowing error; the cast keeps the
    // low eight bits.
    for (int v : values) p.append(static_cast<char>(v));
    return p;
}

// A BLE-MIDI control change on channel 1.
inline BlePacket cc(int number, int value) {
    // Header and timestamp bytes come first, then the status byte: cc(7, 20) gives 80 80 B0 07 14.
    // Number and value are not checked and must stay within 0 to 127.
    return bytes({0x80, 0x80, 0xB0, number, value});
}

inline QStringList names(const QList<BLEScanResult>& results) {
    QStringList out;
    for (const BLEScanResult& r : results) out.append(r.device.name);
    return out;
}

// A fresh handler over a scripted controller, in virtual time, with the status stream
// and the debug lines recorded.
class BleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto controller = std::make_unique<ScriptedBLEController>();
        // Taken before the move, which leaves the unique_ptr empty. It must not be used between
        // TearDown and the next SetUp.
        ctl = controller.get();
        BLEMidiHandler::resetInstance(std::move(controller));
        // Connected after the reset, so that it listens to the new handler. Statuses are not
        // cleared here: a test that calls TearDown and SetUp itself keeps the earlier ones.
        QObject::connect(&handler(), &BLEMidiHandler::statusChanged,
                         [this](MidiSetupStatus s) { statuses.push_back(s); });
        DebugConsole::instance().clear();
    }
    void TearDown() override { BLEMidiHandler::resetInstance(nullptr); }

    BLEMidiHandler& handler() { return BLEMidiHandler::instance(); }

    // Adapter on and the handler initialised: the first scan runs.
    void startWithAdapterOn() {
        ctl->setAdapterState(BleAdapterState::on);
        handler().initBle();
    }

    // The amplifier is linked and set up (status deviceConnected).
    void connectAmp(const QString& id = kAmpId,
                    const QString& name = QStringLiteral("VOVIVA DOVIR")) {
        handler().connectToDevice(BLEDevice{id, name}, {});
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ(handler().currentStatus(), MidiSetupStatus::deviceConnected);
    }

    int linesContaining(const QString& text) const {
        // Counts occurrences of the text, so two in one line count as 2.
        return static_cast<int>(DebugConsole::instance().text().count(text));
    }
    bool printed(const QString& line) const {
        return DebugConsole::instance().text().split(QLatin1Char('\n')).contains(line);
    }

    VirtualScheduler clock;
    ScriptedBLEController* ctl = nullptr;
    std::vector<MidiSetupStatus> statuses;
};

}  // namespace ble_test
