#pragma once

#include <functional>
#include <memory>

#include "bluetooth/ble_controllers/BLECentral.h"

class QThread;

// Runs a central on a thread of its own. Qt Bluetooth's BlueZ backend lists D-Bus objects
// and reads D-Bus properties with blocking calls, which wait up to 25 s for a Bluetooth
// service that does not answer; on this thread they hold up nothing of the program's.
//
// Calls are posted to the thread in the order they are made; what the inner central
// reports, and every completion, comes back on the program's thread in the order the
// inner central made them. The adapter's availability and the scanning flag are answered
// at once from what the inner central reported last.
class ThreadedBLECentral final : public BLECentral {
public:
    using Factory = std::function<std::unique_ptr<BLECentral>(BLECentralHost& host)>;
    // How long the destructor waits for the thread, which may be inside a blocking call;
    // a thread that does not end by then is left to the end of the process.
    static constexpr unsigned long kStopWaitMs = 2000;
    // How long the thread takes in answers still on their way when the central goes.
    static constexpr int kDrainMs = 100;

    // makeInner runs on the thread, when init() is first called.
    ThreadedBLECentral(BLECentralHost& host, Factory makeInner);
    ~ThreadedBLECentral() override;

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
    struct Bridge;
    std::shared_ptr<Bridge> _bridge;
    QThread* _thread;
};
