#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

#include "bluetooth/BLEMidiHandler.h"
#include "midi/controllers/MidiControllerManager.h"
#include "midi/controllers/SetlistPlayerActions.h"
#include "modules/TempoTrainer.h"
#include "platform/PresetsStorage.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"
#include "utilities/DelayTapTimer.h"

namespace remote_test {

inline const QString kFootId = QStringLiteral("fc:00:00:00:00:01");
inline const QString kFootName = QStringLiteral("FootCtrl");

inline BLEScanResult footHit(const QString& id = kFootId, const QString& name = kFootName) {
    BLEScanResult hit;
    hit.device = BLEDevice{id, name};
    hit.serviceUuids = {ble_midi::kServiceUuid};
    hit.rssi = -50;
    return hit;
}

inline QByteArray midi(std::initializer_list<int> message) {
    QByteArray out;
    out.append(char(0x80));
    out.append(char(0x80));
    for (int b : message) out.append(char(b));
    return out;
}

// The jam-track player as the hotkeys see it, recording what it is asked.
class RecordingPlayer final : public SetlistPlayerActions {
public:
    RecordingPlayer() { SetlistPlayerActions::setInstance(this); }
    ~RecordingPlayer() override { SetlistPlayerActions::setInstance(nullptr); }
    void playPause() override { calls << QStringLiteral("playPause"); }
    void previous() override { calls << QStringLiteral("previous"); }
    void next() override { calls << QStringLiteral("next"); }
    qint64 position() const override { return positionMs; }
    void setPosition(qint64 ms) override { calls << QStringLiteral("setPosition %1").arg(ms); }
    void toggleABRepeat() override { calls << QStringLiteral("toggleABRepeat"); }
    QStringList calls;
    qint64 positionMs = 0;
};

// A program world for remote control: virtual time, an empty data folder, a simulated
// amplifier of one model and a BLE-MIDI foot controller in range, a fresh preset
// library and a fresh controller manager. With connect, the amplifier and the foot
// controller are connected and the recorded writes start after that.
class RemoteWorld {
public:
    enum Model {
        PlugAir = 0,
        PlugPro = 1,
        Space = 2,
        M8BT = 3,
        M2040 = 4,
        Lite = 5,
        LiteMk2 = 6,
        M8BTMk2 = 7
    };

    // connected: the amplifier and the foot controller are connected. inRange: both are
    // in range and the adapter is off. noAmplifier: only the foot controller is in range.
    // beforeManager: as inRange, and the manager is not created yet (so a test can
    // prepare the controller file first).
    enum class Start { connected, inRange, noAmplifier, beforeManager };

    explicit RemoteWorld(Model model = PlugPro, Start start = Start::connected) : _model(model) {
        DebugConsole::setEchoToStderr(false);
        DebugConsole::instance().clear();
        PresetsStorage::resetForTests();
        MidiControllerManager::resetForTests();
        DelayTapTimer::reset();
        TempoTrainer::resetForTests();
        if (start != Start::noAmplifier) amp = &world.addAmpFor(model);
        // Before a connection the model chosen by hand is the current one.
        world.control().setDeviceIndex(int(model));
        world.ble->advertise(footHit());
        if (start == Start::beforeManager) return;
        manager();
        if (start != Start::connected) return;
        world.connectAndSettle(5000);
        connectFoot();
        world.clearWritten();
    }
    ~RemoteWorld() {
        TempoTrainer::resetForTests();
        MidiControllerManager::resetForTests();
        PresetsStorage::resetForTests();
        DelayTapTimer::reset();
    }
    RemoteWorld(const RemoteWorld&) = delete;
    RemoteWorld& operator=(const RemoteWorld&) = delete;

    MidiControllerManager& manager() { return MidiControllerManager::instance(); }
    NuxDevice& device() { return world.model(_model); }
    Preset& preset() { return *device().currentPreset(); }
    HidController& keyboard() { return *manager().hidController(); }

    // The listed controller of that name, or null.
    std::shared_ptr<MidiController> controller(const QString& name) {
        for (const auto& c : manager().controllers())
            if (c->name() == name) return c;
        return nullptr;
    }
    std::shared_ptr<MidiController> foot() { return controller(kFootName); }
    QStringList controllerNames() {
        QStringList names;
        for (const auto& c : manager().controllers()) names << c->name();
        return names;
    }

    void connectFoot() {
        auto c = foot();
        ASSERT_NE(c, nullptr) << "the scan lists the foot controller";
        bool connected = false;
        c->connect([&connected](bool ok) { connected = ok; });
        world.clock.advance(100);
        ASSERT_TRUE(connected);
    }

    // A notification of the foot controller, and what it leads to.
    void send(const QByteArray& packet) {
        world.ble->notify(kFootId, packet);
        world.clock.runDue();
    }
    void cc(int number, int value) { send(midi({0xB0, number, value})); }
    void key(quint32 usage, const QString& label = QStringLiteral("A")) {
        manager().onHIDData(usage, label);
        world.clock.runDue();
    }

    SimulatedAmpWorld world;
    SimulatedAmp* amp = nullptr;

private:
    Model _model;
};

}  // namespace remote_test
