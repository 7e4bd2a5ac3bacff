#pragma once

#include <QObject>

#include "bluetooth/ble_controllers/BLEDevice.h"
#include "bluetooth/ble_controllers/BLETypes.h"

// The link to a connected foot controller: the notifications of its BLE-MIDI data
// characteristic and the state of its link. The controller that made it feeds it; the
// remote-control side listens. An amplifier link has no BLEConnection.
class BLEConnection : public QObject {
    Q_OBJECT
public:
    explicit BLEConnection(BLEDevice device) : _device(std::move(device)) {}

    const BLEDevice& device() const { return _device; }
    bool isConnected() const { return _connected; }

    // Called by the controller that owns the link.
    void deliverData(const BlePacket& packet) { Q_EMIT dataReceived(packet); }
    void deliverState(BleDeviceState state);

Q_SIGNALS:
    void dataReceived(const BlePacket& packet);
    void stateChanged(BleDeviceState state);

private:
    BLEDevice _device;
    bool _connected = true;
};
