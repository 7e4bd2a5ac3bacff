#include "bluetooth/ble_controllers/QtBLEController.h"

#include "platform/RuntimeModules.h"

namespace {

const QString kUnavailable = QStringLiteral("Bluetooth LE is not available");

std::unique_ptr<BLECentral> loadModuleCentral(BLECentralHost& host) {
    return QtBLEController::loadCentral(QtBLEController::modulePath(), host);
}

QtBLEController::CentralFactory& centralFactory() {
    static QtBLEController::CentralFactory factory = loadModuleCentral;
    return factory;
}

}  // namespace

QtBLEController::QtBLEController(QObject* parent) : BLEController(parent) {}

QtBLEController::~QtBLEController() {
    // The central's children report while they are destroyed; we are still whole then.
    _central.reset();
}

void QtBLEController::setCentralFactory(CentralFactory factory) {
    centralFactory() = factory ? std::move(factory) : CentralFactory(loadModuleCentral);
}

QString QtBLEController::modulePath() {
    return RuntimeModules::path(QStringLiteral("libtonewell_qtble.so"));
}

std::unique_ptr<BLECentral> QtBLEController::loadCentral(const QString& path,
                                                         BLECentralHost& host) {
    QString problem;
    const auto create = reinterpret_cast<CreateBleCentralFn>(RuntimeModules::resolve(
        path, TONEWELL_BLE_CENTRAL_ENTRY, QStringLiteral("Bluetooth"), &problem));
    if (!create) {
        bleLog(problem);
        return nullptr;
    }
    return std::unique_ptr<BLECentral>(create(&host));
}

void QtBLEController::centralInit() {
    if (!_central) _central = centralFactory()(*this);
    if (!_central) {
        reportAdapterState(BleAdapterState::unavailable);
        return;
    }
    _central->init();
}

bool QtBLEController::centralIsAvailable() const {
    return _central && _central->isAvailable();
}

bool QtBLEController::centralStartScan() {
    return _central && _central->startScan();
}

void QtBLEController::centralStopScan() {
    if (_central) _central->stopScan();
}

void QtBLEController::centralConnect(const BLEDevice& device, StatusCallback done) {
    if (_central)
        _central->connectDevice(device, std::move(done));
    else if (done)
        done(Status::failure(kUnavailable));
}

void QtBLEController::centralDisconnect(const QString& deviceId, std::function<void()> done) {
    if (_central)
        _central->disconnectDevice(deviceId, std::move(done));
    else if (done)
        done();
}

void QtBLEController::centralDiscoverServices(const QString& deviceId,
                                              ResultCallback<QList<BLEServiceInfo>> done) {
    if (_central)
        _central->discoverServices(deviceId, std::move(done));
    else if (done)
        done(Result<QList<BLEServiceInfo>>::failure(kUnavailable));
}

void QtBLEController::centralEnableNotifications(const QString& deviceId,
                                                 const QString& characteristicUuid) {
    if (_central) _central->enableNotifications(deviceId, characteristicUuid);
}

void QtBLEController::centralWrite(const QString& deviceId, const QString& characteristicUuid,
                                   const BlePacket& packet, bool withoutResponse,
                                   StatusCallback done) {
    if (_central)
        _central->write(deviceId, characteristicUuid, packet, withoutResponse, std::move(done));
    else if (done)
        done(Status::failure(kUnavailable));
}
