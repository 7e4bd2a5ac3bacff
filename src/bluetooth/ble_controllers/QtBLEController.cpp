#include "bluetooth/ble_controllers/QtBLEController.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>

#include "platform/RuntimeModules.h"

namespace {

const QString kUnavailable = QStringLiteral("Bluetooth LE is not available");
// Qt Bluetooth speaks to the system's Bluetooth service over the system bus; without
// it there is nothing the module could reach.
const QString kBluetoothService = QStringLiteral("org.bluez");

// Where the D-Bus library looks for the system bus when nothing names another: with no
// socket there, no bus is there to connect to (a container, a minimal system).
bool systemBusMayBeThere() {
    return qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS") ||
           QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")) ||
           QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

bool bluetoothServiceReachable(const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface()) return false;
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon->isServiceRegistered(kBluetoothService).value()) return true;
    // A service the bus starts on the first call counts as there.
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kBluetoothService);
}

std::unique_ptr<BLECentral> loadModuleCentral(BLECentralHost& host) {
    return QtBLEController::loadCentral(QtBLEController::modulePath(), host);
}

QtBLEController::CentralFactory& centralFactory() {
    static QtBLEController::CentralFactory factory = loadModuleCentral;
    return factory;
}

// Whether the centrals come through Qt Bluetooth, and so need the system's service.
bool& factoryNeedsTheService() {
    static bool needs = true;
    return needs;
}

}  // namespace

QtBLEController::QtBLEController(QObject* parent) : BLEController(parent) {}

QtBLEController::~QtBLEController() {
    // The central's children report while they are destroyed; we are still whole then.
    _central.reset();
}

void QtBLEController::setCentralFactory(CentralFactory factory, bool needsBluetoothService) {
    factoryNeedsTheService() = !factory || needsBluetoothService;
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
    // The module and Qt Bluetooth with it (a few megabytes) are loaded only once the
    // system's Bluetooth service is there; until then the adapter is unavailable, and
    // the service appearing later (started after the program) starts Bluetooth then.
    if (!_central && factoryNeedsTheService() &&
        !(systemBusMayBeThere() && bluetoothServiceReachable(QDBusConnection::systemBus()))) {
        bleLog(QStringLiteral("the system's Bluetooth service is not running"));
        reportAdapterState(BleAdapterState::unavailable);
        watchForBluetoothService();
        return;
    }
    delete _serviceWatch;
    _serviceWatch = nullptr;
    if (!_central) _central = centralFactory()(*this);
    if (!_central) {
        reportAdapterState(BleAdapterState::unavailable);
        return;
    }
    _central->init();
}

void QtBLEController::watchForBluetoothService() {
    if (_serviceWatch || !systemBusMayBeThere()) return;
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    _serviceWatch = new QDBusServiceWatcher(kBluetoothService, bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(_serviceWatch, &QDBusServiceWatcher::serviceRegistered, this,
            [this] { centralInit(); });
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
