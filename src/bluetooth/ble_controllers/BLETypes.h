#pragma once

#include <QByteArray>
#include <QString>

// One BLE-MIDI packet as written to or received from the data characteristic: already
// framed (header and timestamp bytes first), each byte 0..255.
using BlePacket = QByteArray;

// The setup status every screen shows; the order of the values is part of the contract
// (deviceIdle to deviceDisconnected in this order).
enum class MidiSetupStatus {
    bluetoothOff,
    deviceIdle,
    deviceSearching,
    deviceFound,
    deviceConnecting,
    deviceConnected,
    deviceDisconnected,
    unknown,
};

// The adapter as the controller keeps it.
enum class BleState { unknown, on, off };

// The link of one device.
enum class BleDeviceState { connected, connecting, disconnected, disconnecting };

// The adapter as a BLE central reports it.
enum class BleAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };

QString toString(MidiSetupStatus s);
QString toString(BleState s);
QString toString(BleDeviceState s);
QString toString(BleAdapterState s);

namespace ble_midi {
// The published BLE-MIDI service and its data characteristic, in lower case.
inline const QString kServiceUuid = QStringLiteral("03b80e5a-ede8-4b33-a751-6ce34ec4c700");
inline const QString kCharacteristicUuid = QStringLiteral("7772e5db-3868-4112-a1a9-f2669d106bf3");
}  // namespace ble_midi
