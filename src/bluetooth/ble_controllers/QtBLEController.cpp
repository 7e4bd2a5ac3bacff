#include "bluetooth/ble_controllers/QtBLEController.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <utility>

namespace {

// A disconnect that the stack never confirms still ends after this long, so a caller
// waiting for it is never stuck.
constexpr qint64 kDisconnectGuardMs = 3000;

QString uuidText(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

}  // namespace

QtBLEController::QtBLEController(QObject* parent) : BLEController(parent) {}

QtBLEController::~QtBLEController() {
    // Children send signals while they are destroyed; none may reach a half-destroyed us.
    for (auto& [id, l] : _links) {
        for (PendingWrite& w : l->writes) w.slot.cancel();
        if (l->controller) {
            QObject::disconnect(l->controller, nullptr, this, nullptr);
            if (l->midiService) QObject::disconnect(l->midiService, nullptr, this, nullptr);
            delete l->controller;
        }
    }
    _links.clear();
    if (_agent) QObject::disconnect(_agent, nullptr, this, nullptr);
    if (_local) QObject::disconnect(_local, nullptr, this, nullptr);
}

QString QtBLEController::deviceId(const QBluetoothDeviceInfo& info) {
    // Linux names devices by address; macOS hides addresses and gives a UUID instead.
    if (!info.address().isNull()) return info.address().toString().toLower();
    return uuidText(info.deviceUuid());
}

QtBLEController::Link* QtBLEController::link(const QString& id) {
    auto it = _links.find(id);
    return it == _links.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- adapter

void QtBLEController::centralInit() {
    _local = new QBluetoothLocalDevice(this);
    connect(_local, &QBluetoothLocalDevice::hostModeStateChanged, this,
            [this]() { reportHostMode(); });
    connect(_local, &QBluetoothLocalDevice::errorOccurred, this,
            [](QBluetoothLocalDevice::Error error) {
                bleLog(QStringLiteral("adapter error ") + QString::number(static_cast<int>(error)));
            });
    reportHostMode();
}

void QtBLEController::reportHostMode() {
    BleAdapterState state = BleAdapterState::unavailable;
    if (_local && _local->isValid())
        state = _local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off
                                                                            : BleAdapterState::on;
    // Connectable and discoverable are both "on": only real changes are reported.
    if (_lastAdapterState && *_lastAdapterState == state) return;
    _lastAdapterState = state;
    reportAdapterState(state);
}

bool QtBLEController::centralIsAvailable() const {
    return _local && _local->isValid();
}

// ---------------------------------------------------------------- scanning

bool QtBLEController::centralStartScan() {
    if (!_local || !_local->isValid() || _scanRunning) return false;
    if (!_agent) {
        _agent = new QBluetoothDeviceDiscoveryAgent(_local->address(), this);
        // The controller limits the scan itself, on the program's scheduler.
        _agent->setLowEnergyDiscoveryTimeout(0);
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo& info) { onDeviceSeen(info); });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) {
                    onDeviceSeen(info);
                });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::finished, this,
                [this]() { onScanStopped(); });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this,
                [this]() { onScanStopped(); });
        connect(_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error) {
                    bleLog(QStringLiteral("scan error: ") + _agent->errorString());
                    onScanStopped();
                });
    }
    _scanRunning = true;
    _agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    if (!_agent->isActive()) {
        _scanRunning = false;
        bleLog(QStringLiteral("scan not started: ") + _agent->errorString());
        return false;
    }
    reportScanning(true);
    return true;
}

void QtBLEController::centralStopScan() {
    if (_agent && _agent->isActive()) _agent->stop();
    onScanStopped();
}

void QtBLEController::onScanStopped() {
    if (!_scanRunning) return;
    _scanRunning = false;
    reportScanning(false);
}

void QtBLEController::onDeviceSeen(const QBluetoothDeviceInfo& info) {
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    BLEScanResult hit;
    hit.device.id = deviceId(info);
    hit.device.name = info.name();
    // Qt gives one name: the advertised local name when there is one.
    hit.localName = info.name();
    hit.rssi = info.rssi();
    for (const QBluetoothUuid& uuid : info.serviceUuids()) hit.serviceUuids.append(uuidText(uuid));
    _seen.insert(hit.device.id, info);
    reportScanHit(hit);
}

// ---------------------------------------------------------------- links

void QtBLEController::centralConnect(const BLEDevice& device, StatusCallback done) {
    const QString id = device.id;
    if (Link* existing = link(id)) {
        if (existing->up) {
            if (done) done(Status::failure(QStringLiteral("already_connected")));
            return;
        }
        onLinkGone(id, QStringLiteral("replaced by a new connection attempt"));
    }
    QBluetoothDeviceInfo info = _seen.value(id);
    if (!info.isValid()) {
        info = QBluetoothDeviceInfo(QBluetoothAddress(id.toUpper()), device.name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    auto* controller = QLowEnergyController::createCentral(
        info, _local ? _local->address() : QBluetoothAddress(), this);
    auto l = std::make_unique<Link>();
    l->device = device;
    l->controller = controller;
    l->connectDone = std::move(done);
    _links[id] = std::move(l);

    connect(controller, &QLowEnergyController::connected, this, [this, id]() {
        Link* l = link(id);
        if (!l || l->up) return;
        l->up = true;
        reportLinkState(id, BleDeviceState::connected);
        if (StatusCallback cb = std::exchange(l->connectDone, {})) cb(Status::success());
    });
    connect(controller, &QLowEnergyController::stateChanged, this,
            [this, id](QLowEnergyController::ControllerState state) {
                switch (state) {
                    case QLowEnergyController::UnconnectedState:
                        onLinkGone(id, QStringLiteral("disconnected"));
                        break;
                    case QLowEnergyController::ConnectingState:
                        reportLinkState(id, BleDeviceState::connecting);
                        break;
                    case QLowEnergyController::ClosingState:
                        reportLinkState(id, BleDeviceState::disconnecting);
                        break;
                    default:
                        break;
                }
            });
    connect(controller, &QLowEnergyController::errorOccurred, this,
            [this, id, controller](QLowEnergyController::Error) {
                Link* l = link(id);
                if (!l || l->controller != controller) return;
                const QString text = controller->errorString();
                bleLog(QStringLiteral("link error id=") + id + QStringLiteral(": ") + text);
                if (!l->up || controller->state() == QLowEnergyController::UnconnectedState) {
                    onLinkGone(id, text);
                } else if (auto cb = std::exchange(l->discoverDone, {})) {
                    cb(Result<QList<BLEServiceInfo>>::failure(text));
                }
            });
    connect(controller, &QLowEnergyController::discoveryFinished, this,
            [this, id]() { onServicesListed(id); });
    controller->connectToDevice();
}

void QtBLEController::onLinkGone(const QString& id, const QString& reason) {
    auto it = _links.find(id);
    if (it == _links.end()) return;
    std::unique_ptr<Link> l = std::move(it->second);
    _links.erase(it);
    QObject::disconnect(l->controller, nullptr, this, nullptr);
    if (l->midiService) QObject::disconnect(l->midiService, nullptr, this, nullptr);
    l->controller->deleteLater();
    if (auto cb = std::exchange(l->connectDone, {})) cb(Status::failure(reason));
    if (auto cb = std::exchange(l->discoverDone, {}))
        cb(Result<QList<BLEServiceInfo>>::failure(reason));
    // The link loss first: writes that fail after it are then not tried again.
    if (l->up) reportLinkState(id, BleDeviceState::disconnected);
    failPendingWrites(*l, reason);
    for (auto& cb : l->disconnectDone)
        if (cb) cb();
}

void QtBLEController::centralDisconnect(const QString& deviceId, std::function<void()> done) {
    Link* l = link(deviceId);
    if (!l) {
        if (done) done();
        return;
    }
    l->disconnectDone.push_back(std::move(done));
    if (l->controller->state() == QLowEnergyController::UnconnectedState) {
        onLinkGone(deviceId, QStringLiteral("disconnected"));
        return;
    }
    QLowEnergyController* controller = l->controller;
    QPointer<QtBLEController> self(this);
    Scheduler::instance().singleShot(kDisconnectGuardMs, [self, deviceId, controller]() {
        if (!self) return;
        Link* l = self->link(deviceId);
        if (l && l->controller == controller)
            self->onLinkGone(deviceId, QStringLiteral("disconnected"));
    });
    controller->disconnectFromDevice();
    if (Link* after = link(deviceId); after && after->controller == controller &&
                                      controller->state() == QLowEnergyController::UnconnectedState)
        onLinkGone(deviceId, QStringLiteral("disconnected"));
}

// ---------------------------------------------------------------- services

void QtBLEController::centralDiscoverServices(const QString& deviceId,
                                              ResultCallback<QList<BLEServiceInfo>> done) {
    Link* l = link(deviceId);
    if (!l || !l->up) {
        if (done) done(Result<QList<BLEServiceInfo>>::failure(QStringLiteral("not connected")));
        return;
    }
    l->discoverDone = std::move(done);
    l->controller->discoverServices();
}

void QtBLEController::onServicesListed(const QString& id) {
    Link* l = link(id);
    if (!l || !l->discoverDone) return;
    const QBluetoothUuid midiUuid(ble_midi::kServiceUuid);
    if (!l->controller->services().contains(midiUuid)) {
        QList<BLEServiceInfo> services;
        for (const QBluetoothUuid& uuid : l->controller->services())
            services.append({uuidText(uuid), {}});
        std::exchange(l->discoverDone, {})(Result<QList<BLEServiceInfo>>::success(services));
        return;
    }
    // Only the BLE-MIDI service is looked into; its values are not read, only listed.
    QLowEnergyService* service = l->controller->createServiceObject(midiUuid, l->controller);
    if (!service) {
        std::exchange(l->discoverDone, {})(Result<QList<BLEServiceInfo>>::failure(
            QStringLiteral("BLE-MIDI service not accessible")));
        return;
    }
    l->midiService = service;
    connect(service, &QLowEnergyService::stateChanged, this,
            [this, id](QLowEnergyService::ServiceState state) { onMidiServiceState(id, state); });
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this, id](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                reportNotification(id, uuidText(c.uuid()), value);
            });
    connect(service, &QLowEnergyService::characteristicWritten, this,
            [this, id](const QLowEnergyCharacteristic&, const QByteArray&) {
                Link* l = link(id);
                if (!l) return;
                for (auto it = l->writes.begin(); it != l->writes.end(); ++it) {
                    if (!it->withResponse) continue;
                    PendingWrite w = std::move(*it);
                    l->writes.erase(it);
                    if (w.done) w.done(Status::success());
                    return;
                }
            });
    connect(service, &QLowEnergyService::errorOccurred, this,
            [this, id](QLowEnergyService::ServiceError error) {
                Link* l = link(id);
                if (!l) return;
                if (error == QLowEnergyService::CharacteristicWriteError) {
                    completeWrite(id, Status::failure(
                                          QStringLiteral("BLE-MIDI characteristic write failed")));
                } else if (error == QLowEnergyService::DescriptorWriteError) {
                    bleLog(QStringLiteral("enabling notifications failed id=") + id);
                } else if (auto cb = std::exchange(l->discoverDone, {})) {
                    cb(Result<QList<BLEServiceInfo>>::failure(
                        QStringLiteral("BLE-MIDI service discovery failed (") +
                        QString::number(static_cast<int>(error)) + QLatin1Char(')')));
                }
            });
    service->discoverDetails(QLowEnergyService::SkipValueDiscovery);
}

void QtBLEController::onMidiServiceState(const QString& id, int state) {
    Link* l = link(id);
    if (!l || !l->discoverDone || state != QLowEnergyService::RemoteServiceDiscovered) return;
    QList<BLEServiceInfo> services;
    for (const QBluetoothUuid& uuid : l->controller->services()) {
        BLEServiceInfo info{uuidText(uuid), {}};
        if (uuid == l->midiService->serviceUuid())
            for (const QLowEnergyCharacteristic& c : l->midiService->characteristics())
                info.characteristicUuids.append(uuidText(c.uuid()));
        services.append(info);
    }
    std::exchange(l->discoverDone, {})(Result<QList<BLEServiceInfo>>::success(services));
}

void QtBLEController::centralEnableNotifications(const QString& deviceId,
                                                 const QString& characteristicUuid) {
    Link* l = link(deviceId);
    if (!l || !l->midiService) return;
    const QLowEnergyCharacteristic c =
        l->midiService->characteristic(QBluetoothUuid(characteristicUuid));
    const QLowEnergyDescriptor cccd =
        c.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    if (!cccd.isValid()) {
        bleLog(QStringLiteral("characteristic ") + characteristicUuid +
               QStringLiteral(" has no notification descriptor; no notifications"));
        return;
    }
    l->midiService->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
}

// ---------------------------------------------------------------- writes

void QtBLEController::centralWrite(const QString& deviceId, const QString& characteristicUuid,
                                   const BlePacket& packet, bool withoutResponse,
                                   StatusCallback done) {
    Link* l = link(deviceId);
    const QLowEnergyCharacteristic c =
        (l && l->midiService) ? l->midiService->characteristic(QBluetoothUuid(characteristicUuid))
                              : QLowEnergyCharacteristic();
    if (!c.isValid()) {
        if (done) done(Status::failure(QStringLiteral("BLE-MIDI characteristic not available")));
        return;
    }
    PendingWrite w;
    w.done = std::move(done);
    w.withResponse = !withoutResponse;
    if (withoutResponse) {
        QPointer<QtBLEController> self(this);
        w.slot = Scheduler::instance().singleShot(kWriteSlotMs, [self, deviceId]() {
            if (self) self->completeWrite(deviceId, Status::success());
        });
    }
    l->writes.push_back(std::move(w));
    l->midiService->writeCharacteristic(c, packet,
                                        withoutResponse ? QLowEnergyService::WriteWithoutResponse
                                                        : QLowEnergyService::WriteWithResponse);
}

void QtBLEController::completeWrite(const QString& id, const Status& status) {
    Link* l = link(id);
    if (!l || l->writes.empty()) return;
    PendingWrite w = std::move(l->writes.front());
    l->writes.pop_front();
    w.slot.cancel();
    if (w.done) w.done(status);
}

void QtBLEController::failPendingWrites(Link& l, const QString& reason) {
    std::deque<PendingWrite> writes = std::move(l.writes);
    l.writes.clear();
    for (PendingWrite& w : writes) {
        w.slot.cancel();
        if (w.done) w.done(Status::failure(reason));
    }
}
