#pragma once

#include <QStringList>

// One GATT service found on a device: its UUID and the UUIDs of its characteristics
// (listed at least for the BLE-MIDI service), all in lower case.
struct BLEServiceInfo {
    QString uuid;
    QStringList characteristicUuids;
};
