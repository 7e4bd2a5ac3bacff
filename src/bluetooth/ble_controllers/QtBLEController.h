#pragma once

#include <functional>
#include <memory>

#include "bluetooth/ble_controllers/BLECentral.h"
#include "bluetooth/ble_controllers/BLEController.h"

class QDBusServiceWatcher;

// The program's BLE controller: the controller logic over the Qt Bluetooth central,
// which comes from the Bluetooth module next to the program and is loaded when
// Bluetooth starts (init) and the system's Bluetooth service is there. Without the
// module, or until the service is there, Bluetooth is reported unavailable.
class QtBLEController final : public BLEController {
    Q_OBJECT
public:
    using CentralFactory = std::function<std::unique_ptr<BLECentral>(BLECentralHost& host)>;

    explicit QtBLEController(QObject* parent = nullptr);
    ~QtBLEController() override;

    QString controllerName() const override { return QStringLiteral("QtBLEController"); }

    // Where the centrals come from; an empty factory restores the default, the module.
    // A factory that goes through Qt Bluetooth is asked only once the system's Bluetooth
    // service is there, as the module is.
    static void setCentralFactory(CentralFactory factory, bool needsBluetoothService = false);
    // The Bluetooth module's file: the program's own folder, nowhere else, so that no
    // search path can put another library in its place.
    static QString modulePath();
    // Loads the module at path and makes a central for host; nullptr (with a line
    // saying why) when the file is missing or is not the module.
    static std::unique_ptr<BLECentral> loadCentral(const QString& path, BLECentralHost& host);

protected:
    void centralInit() override;
    bool centralIsAvailable() const override;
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
    void watchForBluetoothService();

    std::unique_ptr<BLECentral> _central;
    QDBusServiceWatcher* _serviceWatch = nullptr;
};
