#pragma once

#include <memory>
#include <vector>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/SharedPrefs.h"
#include "support/ScriptedBLEController.h"
#include "support/SimulatedAmp.h"
#include "support/TempDataDir.h"
#include "support/VirtualScheduler.h"

// A fresh program world for one test: virtual time, an empty data folder, a scripted
// BLE central with simulated amplifiers in range, and a new device control over them.
// Build it, add amplifiers, then start() turns the adapter on: the scan finds the
// amplifiers and the device control connects the first one automatically.
class SimulatedAmpWorld {
public:
    SimulatedAmpWorld() {
        SharedPrefs::resetForTests();
        auto controller = std::make_unique<ScriptedBLEController>();
        ble = controller.get();
        BLEMidiHandler::resetInstance(std::move(controller));
        ble->setWriteObserver([this](const QString& id, const BlePacket& p) {
            for (auto& amp : _amps)
                if (amp->config().deviceId == id) amp->onWrite(p);
        });
        NuxDeviceControl::resetForTests();
        NuxDeviceControl::instance();
    }
    ~SimulatedAmpWorld() {
        NuxDeviceControl::resetForTests();
        _amps.clear();
        BLEMidiHandler::resetInstance(nullptr);
        SharedPrefs::resetForTests();
    }
    SimulatedAmpWorld(const SimulatedAmpWorld&) = delete;
    SimulatedAmpWorld& operator=(const SimulatedAmpWorld&) = delete;

    NuxDeviceControl& control() { return NuxDeviceControl::instance(); }
    NuxDevice& model(int index) { return *control().devices().at(size_t(index)); }

    SimulatedAmp& addAmp(SimulatedAmp::Config config) {
        _amps.push_back(std::make_unique<SimulatedAmp>(*ble, std::move(config)));
        _amps.back()->advertise();
        return *_amps.back();
    }
    // An amplifier of the model at that index of the device control's list.
    SimulatedAmp& addAmpFor(int modelIndex, const QString& advertisedName = QString()) {
        return addAmp(SimulatedAmp::Config::forModel(model(modelIndex), advertisedName));
    }

    // Adapter on and the handler initialised: the automatic scan starts.
    void start() {
        ble->setAdapterState(BleAdapterState::on);
        BLEMidiHandler::instance().initBle();
        clock.runDue();
    }
    // Connected and past the 1 s wait and every reply of the connection.
    void connectAndSettle(qint64 ms = 3000) {
        start();
        clock.advance(ms);
    }

    std::vector<BlePacket> written() const { return ble->writtenPackets(); }
    void clearWritten() { ble->clearRecords(); }

    VirtualScheduler clock;
    TempDataDir data;
    ScriptedBLEController* ble = nullptr;

private:
    std::vector<std::unique_ptr<SimulatedAmp>> _amps;
};
