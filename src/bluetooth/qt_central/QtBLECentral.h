#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QObject>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "bluetooth/ble_controllers/BLECentral.h"

class QBluetoothLocalDevice;
class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

// The BLE central over Qt Bluetooth (BlueZ on Linux, CoreBluetooth on macOS): the
// local adapter, LE discovery, and one QLowEnergyController per linked device.
//
// Writes go to BlueZ's characteristic object over D-Bus where there is one: BlueZ answers
// each write once it has taken it, so the write queue above sees the real pace of the link
// and every failure. (Qt's own write reads a D-Bus property first, blocking, and drops the
// write without a word when that read fails.) Elsewhere Qt writes, and, since Qt confirms
// no write without response, such a write counts as taken one write slot after it was
// handed to Qt.
//
// Several of Qt's calls block until the Bluetooth service answers: this central is run on
// a thread of its own (ThreadedBLECentral).
class QtBLECentral final : public QObject, public BLECentral {
public:
    static constexpr qint64 kWriteSlotMs = 8;
    // How long a write waits for BlueZ's answer before it counts as failed.
    static constexpr int kWriteReplyMs = 25000;

    explicit QtBLECentral(BLECentralHost& host);
    ~QtBLECentral() override;

    void init() override;
    bool isAvailable() const override;
    bool startScan() override;
    void stopScan() override;
    void connectDevice(const BLEDevice& device, StatusCallback done) override;
    void disconnectDevice(const QString& deviceId, std::function<void()> done) override;
    void discoverServices(const QString& deviceId,
                          ResultCallback<QList<BLEServiceInfo>> done) override;
    void enableNotifications(const QString& deviceId, const QString& characteristicUuid) override;
    void write(const QString& deviceId, const QString& characteristicUuid, const BlePacket& packet,
               bool withoutResponse, StatusCallback done) override;

private:
    struct PendingWrite {
        StatusCallback done;
        bool withResponse = false;
        std::function<void()> cancelSlot;
    };
    struct Link {
        BLEDevice device;
        QLowEnergyController* controller = nullptr;
        QLowEnergyService* midiService = nullptr;
        bool up = false;
        StatusCallback connectDone;
        ResultCallback<QList<BLEServiceInfo>> discoverDone;
        std::vector<std::function<void()>> disconnectDone;
        std::deque<PendingWrite> writes;
        // BlueZ's object of the BLE-MIDI data characteristic, when it was found.
        QString characteristicPath;
        bool writesWithoutResponse = true;
    };

    void reportHostMode();
    void onDeviceSeen(const QBluetoothDeviceInfo& info);
    void onScanStopped();
    Link* link(const QString& id);
    void onLinkGone(const QString& id, const QString& reason);
    void onServicesListed(const QString& id);
    void onMidiServiceState(const QString& id, int state);
    void completeWrite(const QString& id, const Status& status);
    void failPendingWrites(Link& link, const QString& reason);
    // Looks up the BlueZ object of the link's BLE-MIDI data characteristic (blocking: this
    // runs on the central's own thread).
    void findCharacteristicObject(Link& link);
    void writeThroughBlueZ(Link& link, const QString& id, const BlePacket& packet,
                           bool withoutResponse);
    static QString deviceId(const QBluetoothDeviceInfo& info);

    BLECentralHost& _host;
    QBluetoothLocalDevice* _local = nullptr;
    QBluetoothDeviceDiscoveryAgent* _agent = nullptr;
    std::optional<BleAdapterState> _lastAdapterState;
    bool _scanRunning = false;
    QHash<QString, QBluetoothDeviceInfo> _seen;
    std::map<QString, std::unique_ptr<Link>> _links;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// A central over Qt Bluetooth for host; what the module's entry point hands out.
std::unique_ptr<BLECentral> createQtBLECentral(BLECentralHost& host);
