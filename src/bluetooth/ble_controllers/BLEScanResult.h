#pragma once

#include <QStringList>

#include "bluetooth/ble_controllers/BLEDevice.h"

// One scan hit: the device with what it advertised.
struct BLEScanResult {
    BLEDevice device;
    int rssi = 0;
    QString localName;         // advertised local name, may be empty
    QStringList serviceUuids;  // advertised service UUIDs

    const QString& id() const { return device.id; }
};
