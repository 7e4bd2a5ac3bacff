#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "bluetooth/ble_controllers/BLEDevice.h"
#include "bluetooth/ble_controllers/BLEScanResult.h"
#include "bluetooth/ble_controllers/BLEServiceInfo.h"
#include "bluetooth/ble_controllers/BLETypes.h"
#include "utilities/Async.h"

// What a BLE central reports to the controller above it, and what it may ask of it.
// Everything is called on the event loop.
class BLECentralHost {
public:
    virtual ~BLECentralHost() = default;
    virtual void reportAdapterState(BleAdapterState state) = 0;
    virtual void reportScanning(bool scanning) = 0;
    // A device seen by the running scan (new, or with changed advertisement data).
    virtual void reportScanHit(const BLEScanResult& hit) = 0;
    virtual void reportLinkState(const QString& deviceId, BleDeviceState state) = 0;
    virtual void reportNotification(const QString& deviceId, const QString& characteristicUuid,
                                    const BlePacket& packet) = 0;
    // One "[TonewellBLE] " line.
    virtual void log(const QString& text) = 0;
    // Runs fn once after ms on the program's scheduler; the returned function cancels it.
    virtual std::function<void()> scheduleOnce(qint64 ms, std::function<void()> fn) = 0;
};

// The platform's Bluetooth LE central. Device ids are lower case; completions may run at
// once or later, on the event loop.
//
// The one over Qt Bluetooth lives in a module of its own that is loaded when Bluetooth
// starts, so that the program does not load Qt Bluetooth and its libraries before its
// window is up. The module has no link to the program: all it needs comes through these
// two interfaces, which are header-only for that reason.
class BLECentral {
public:
    virtual ~BLECentral() = default;
    // Begins reporting the adapter state: first the current state, then every change.
    virtual void init() = 0;
    virtual bool isAvailable() const = 0;
    // Starts an unlimited scan (the controller stops it); false when refused.
    virtual bool startScan() = 0;
    virtual void stopScan() = 0;
    // Connects without automatic reconnection; completes when the link is up.
    virtual void connectDevice(const BLEDevice& device, StatusCallback done) = 0;
    // Drops the link or the pending connection; completes when it is gone.
    virtual void disconnectDevice(const QString& deviceId, std::function<void()> done) = 0;
    virtual void discoverServices(const QString& deviceId,
                                  ResultCallback<QList<BLEServiceInfo>> done) = 0;
    virtual void enableNotifications(const QString& deviceId,
                                     const QString& characteristicUuid) = 0;
    // Completes when the central has taken the write (without response) or the
    // peripheral confirmed it (with response).
    virtual void write(const QString& deviceId, const QString& characteristicUuid,
                       const BlePacket& packet, bool withoutResponse, StatusCallback done) = 0;
};

// The module's entry point: a new central reporting to host (owned by the caller).
#define TONEWELL_BLE_CENTRAL_ENTRY "tonewellCreateBleCentral"
using CreateBleCentralFn = BLECentral* (*)(BLECentralHost* host);
