#pragma once

#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "bluetooth/ble_controllers/BLEController.h"

// A BLE controller whose central is a script: the test sets the adapter state, the
// devices in range and how each one behaves on connect, discovery and writes, and reads
// back every packet written with its virtual time. Everything else (status, sorting,
// attempts, the write queue) is the real BLEController.
//
// Delays run on Scheduler::instance() (a VirtualScheduler in tests); a delay of 0 means
// the central answers at once, inside the call.
class ScriptedBLEController final : public BLEController {
    Q_OBJECT
public:
    enum class ConnectOutcome { succeed, fail, hang };

    struct DeviceScript {
        ConnectOutcome connect = ConnectOutcome::succeed;
        QString failText = QStringLiteral("connect failed");
        qint64 connectDelayMs = 0;
        // Services found by discovery; the BLE-MIDI service with its data characteristic
        // when not set.
        std::optional<QList<BLEServiceInfo>> services;
        QString discoveryError;  // discovery fails with this text when set
        qint64 discoveryDelayMs = 0;
    };

    struct Write {
        qint64 startedMs = 0;
        qint64 doneMs = -1;  // -1 while in flight
        QString deviceId;
        BlePacket bytes;
        bool withoutResponse = true;
        bool ok = false;
    };

    ScriptedBLEController();
    ~ScriptedBLEController() override;

    QString controllerName() const override { return QStringLiteral("ScriptedBLEController"); }

    // ---- adapter
    // Reported at once when initialised, else as the first state at init.
    void setAdapterState(BleAdapterState state);
    void setAvailable(bool available) { _available = available; }
    void setRefuseScans(bool refuse) { _refuseScans = refuse; }

    // ---- scanning
    // The device is in range: a running scan sees it at once, a later scan when it starts.
    void advertise(const BLEScanResult& hit);
    void clearAdvertisements() { _advertised.clear(); }
    bool centralScanning() const { return _scanning; }
    int scanStarts() const { return _scanStarts; }
    int scanStops() const { return _scanStops; }

    // ---- devices
    DeviceScript& script(const QString& deviceId) { return _scripts[deviceId.toLower()]; }
    static QList<BLEServiceInfo> midiServices();
    bool isLinked(const QString& deviceId) const;
    // Completes a connect scripted to hang.
    void completeHangingConnect(const QString& deviceId, bool success);
    void dropLink(const QString& deviceId);
    void notify(const QString& deviceId, const BlePacket& packet);
    const QStringList& connectRequests() const { return _connectRequests; }
    const QStringList& disconnectRequests() const { return _disconnectRequests; }
    const QStringList& notificationsEnabled() const { return _notificationsEnabled; }

    // ---- writes
    // Each write takes this long (0: completes inside the call).
    void setWriteDurationMs(qint64 ms) { _writeDurationMs = ms; }
    // Held writes stay in flight until released (or the link drops).
    void holdWrites(bool hold) { _holdWrites = hold; }
    void releaseHeldWrite(bool success = true);
    int heldWriteCount() const { return static_cast<int>(_held.size()); }
    // The next `count` writes fail with the text.
    void failNextWrites(int count, const QString& text = QStringLiteral("write failed"));
    // Writes since the last clearRecords().
    std::vector<Write> writes() const;
    // Bytes of the writes that succeeded since the last clearRecords(), in order.
    std::vector<BlePacket> writtenPackets() const;
    // Sees every write as it starts (a simulated amplifier answers through notify()).
    void setWriteObserver(std::function<void(const QString& deviceId, const BlePacket& packet)> f) {
        _writeObserver = std::move(f);
    }
    void clearRecords();

protected:
    void centralInit() override;
    bool centralIsAvailable() const override { return _available; }
    bool centralStartScan() override;
    void centralStopScan() override;
    void centralConnect(const BLEDevice& device, StatusCallback done) override;
    void centralDisconnect(const QString& deviceId, std::function<void()> done) override;
    void centralDiscoverServices(const QString& deviceId,
                                 ResultCallback<QList<BLEServiceInfo>> done) override;
    void centralEnableNotifications(const QString& deviceId,
                                    const QString& characteristicUuid) override;
    void centralWrite(const QString& deviceId, const QString& characteristicUuid,
                      const BlePacket& packet, bool withoutResponse, StatusCallback done) override;

private:
    struct PendingWrite {
        size_t index;
        StatusCallback done;
    };
    void finishWrite(size_t index, bool ok, const QString& error, StatusCallback done);
    void later(qint64 ms, std::function<void()> fn);

    bool _initialized = false;
    bool _available = true;
    bool _refuseScans = false;
    std::optional<BleAdapterState> _adapterState;
    bool _scanning = false;
    int _scanStarts = 0;
    int _scanStops = 0;
    QList<BLEScanResult> _advertised;
    std::map<QString, DeviceScript> _scripts;
    std::map<QString, bool> _linked;
    std::map<QString, StatusCallback> _hangingConnects;
    QStringList _connectRequests, _disconnectRequests, _notificationsEnabled;

    qint64 _writeDurationMs = 0;
    bool _holdWrites = false;
    int _failWrites = 0;
    QString _failText;
    std::vector<Write> _writes;
    size_t _firstVisibleWrite = 0;
    size_t _writesInFlight = 0;
    std::vector<PendingWrite> _held;
    std::vector<TimerHandle> _timers;
    std::function<void(const QString&, const BlePacket&)> _writeObserver;
};
