#pragma once

#include <QString>

// One BLE peripheral as the program knows it: the central's device id in lower case and
// the name under which the central reports it.
struct BLEDevice {
    QString id;
    QString name;

    bool operator==(const BLEDevice&) const = default;
};
