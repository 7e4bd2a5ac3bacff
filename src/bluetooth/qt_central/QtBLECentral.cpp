/*
 * Drives Bluetooth LE through Qt and reports scan hits, link states and notifications to a host.
 * Connecting creates a Link in _links, keyed by device id; service discovery then adds the
 * BLE-MIDI service and, over D-Bus, the path of BlueZ's characteristic object. Writes wait in a
 * queue per link until a D-Bus reply, a Qt signal or a timer completes them. A failed or closed
 * link ends in onLinkGone(), which removes the entry before it fails the outstanding callbacks.
 * Callbacks may call back into this class, so later events look the link up by id again.
 */
#include "bluetooth/qt_central/QtBLECentral.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <utility>

#include "bluetooth/qt_central/ThreadedBLECentral.h"

namespace {

// A disconnect that the stack never confirms still ends after this long, so a caller
// waiting for it is never stuck.
constexpr qint64 kDisconnectGuardMs = 3000;

// Gives UUIDs one spelling, lower case without braces, so that they can be compared as plain
// strings.
QString uuidText(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

const QString kBlueZ = QStringLiteral("org.bluez");
const QString kBlueZDevice = QStringLiteral("org.bluez.Device1");
const QString kBlueZCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");
// The look-up of the characteristic's object waits no longer than this.
constexpr int kObjectListMs = 5000;

// BlueZ's objects and, per object, its interfaces with their properties.
using ObjectList = QMap<QString, QMap<QString, QVariantMap>>;

// Fetches BlueZ's whole object tree in one call that blocks the calling thread, and unpacks it
// into nested maps. A timeout, an error reply or an unexpected layout gives an empty list, which
// the caller treats as nothing found.
ObjectList blueZObjects() {
    ObjectList objects;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kBlueZ, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kObjectListMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return objects;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    // The loops below read strictly path, interface name, property map; data of another shape
    // would be misread, so the signature is checked first.
    if (arg.currentSignature() != QLatin1String("a{oa{sa{sv}}}")) return objects;
    arg.beginMap();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        arg.beginMapEntry();
        arg >> path;
        QMap<QString, QVariantMap>& interfaces = objects[path.path()];
        arg.beginMap();
        while (!arg.atEnd()) {
            QString name;
            QVariantMap properties;
            arg.beginMapEntry();
            arg >> name >> properties;
            // Each entry opened must be closed again, or the next atEnd() would be asked at the
            // wrong nesting level.
            arg.endMapEntry();
            interfaces.insert(name, properties);
        }
        arg.endMap();
        arg.endMapEntry();
    }
    arg.endMap();
    return objects;
}

}  // namespace

// Touches no Bluetooth object yet: the adapter comes with init(), the scan agent with the first
// startScan().
QtBLECentral::QtBLECentral(BLECentralHost& host) : _host(host) {}

// Pending writes only lose their timers here; their done callbacks, like the other stored ones,
// are not called.
QtBLECentral::~QtBLECentral() {
    // Children send signals while they are destroyed; none may reach a half-destroyed us.
    for (auto& [id, l] : _links) {
        for (PendingWrite& w : l->writes)
            if (w.cancelSlot) w.cancelSlot();
        if (l->controller) {
            QObject::disconnect(l->controller, nullptr, this, nullptr);
            if (l->midiService) QObject::disconnect(l->midiService, nullptr, this, nullptr);
            // The service object was created as a child of the controller and goes with it, so it
            // is not deleted separately.
            delete l->controller;
        }
    }
    _links.clear();
    // The agent and the adapter are children of this object. The QObject base deletes them after
    // our own members are gone, so their signals are cut now.
    if (_agent) QObject::disconnect(_agent, nullptr, this, nullptr);
    if (_local) QObject::disconnect(_local, nullptr, this, nullptr);
}

// The result is the key of both _seen and _links and is compared with BlueZ's Address property,
// which is why the case must be uniform.
QString QtBLECentral::deviceId(const QBluetoothDeviceInfo& info) {
    // Linux names devices by address; macOS hides addresses and gives a UUID instead.
    if (!info.address().isNull()) return info.address().toString().toLower();
    return uuidText(info.deviceUuid());
}

// Gives null for an unknown id. The pointer becomes invalid once onLinkGone() has run for that id,
// so don't use it after a callback that may end the link.
QtBLECentral::Link* QtBLECentral::link(const QString& id) {
    auto it = _links.find(id);
    return it == _links.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- adapter

void QtBLECentral::init() {
    _local = new QBluetoothLocalDevice(this);
    connect(_local, &QBluetoothLocalDevice::hostModeStateChanged, this,
            [this]() { reportHostMode(); });
    connect(
        _local, &QBluetoothLocalDevice::errorOccurred, this,
        [this](QBluetoothLocalDevice::Error error) {
            _host.log(QStringLiteral("adapter error ") + QString::number(static_cast<int>(error)));
        });
    // The signal only tells of changes, so the state at start is reported here.
    reportHostMode();
}

void QtBLECentral::reportHostMode() {
    BleAdapterState state = BleAdapterState::unavailable;
    if (_local && _local->isValid())
        state = _local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off
                                                                            : BleAdapterState::on;
    // Connectable and discoverable are both "on": only real changes are reported.
    if (_lastAdapterState && *_lastAdapterState == state) return;
    // Stored before the host is told, so a nested call already compares with the new state. It is
    // empty until the first report, which therefore passes whatever the state is.
    _lastAdapterState = state;
    _host.reportAdapterState(state);
}

bool QtBLECentral::isAvailable() const {
    return _local && _local->isValid();
}

// ---------------------------------------------------------------- scanning

bool QtBLECentral::startScan() {
    if (!_local || !_local->isValid() || _scanRunning) return false;
    // The agent is built once and reused; connecting the signals at every scan would report each
    // hit several times.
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
                    _host.log(QStringLiteral("scan error: ") + _agent->errorString());
                    onScanStopped();
                });
    }
    // Set before start(), so that an error signalled from within it can end the scan through
    // onScanStopped().
    _scanRunning = true;
    _agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // start() returns no result; whether the agent is active afterwards tells if the scan took
    // hold.
    if (!_agent->isActive()) {
        _scanRunning = false;
        _host.log(QStringLiteral("scan not started: ") + _agent->errorString());
        return false;
    }
    _host.reportScanning(true);
    return true;
}

void QtBLECentral::stopScan() {
    if (_agent && _agent->isActive()) _agent->stop();
    // Does not wait for the agent's canceled signal, so the host learns of the end at once.
    onScanStopped();
}

void QtBLECentral::onScanStopped() {
    // Several signals and stopScan() can end the same scan; the flag lets only the first of them
    // report it.
    if (!_scanRunning) return;
    _scanRunning = false;
    _host.reportScanning(false);
}

void QtBLECentral::onDeviceSeen(const QBluetoothDeviceInfo& info) {
    // A bit test, so devices that support both classic Bluetooth and low energy pass; classic-only
    // ones are dropped.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    BLEScanResult hit;
    hit.device.id = deviceId(info);
    hit.device.name = info.name();
    // Qt gives one name: the advertised local name when there is one.
    hit.localName = info.name();
    hit.rssi = info.rssi();
    for (const QBluetoothUuid& uuid : info.serviceUuids()) hit.serviceUuids.append(uuidText(uuid));
    // connectDevice() needs Qt's full record. It is stored before the report, because the host may
    // connect straight from there; a newer sighting replaces the older one.
    _seen.insert(hit.device.id, info);
    _host.reportScanHit(hit);
}

// ---------------------------------------------------------------- links

void QtBLECentral::connectDevice(const BLEDevice& device, StatusCallback done) {
    // The done callback runs at most once: with success from the connected signal, or with failure
    // from onLinkGone(). A link that is already up is left alone and the new request refused.
    const QString id = device.id;
    if (Link* existing = link(id)) {
        if (existing->up) {
            if (done) done(Status::failure(QStringLiteral("already_connected")));
            return;
        }
        // An attempt still under way is ended first, so its callback gets a failure instead of
        // vanishing when the map entry is overwritten.
        onLinkGone(id, QStringLiteral("replaced by a new connection attempt"));
    }
    QBluetoothDeviceInfo info = _seen.value(id);
    if (!info.isValid()) {
        // A device not seen in a scan is reached by its id alone, which works where ids are
        // addresses and not UUIDs.
        info = QBluetoothDeviceInfo(QBluetoothAddress(id.toUpper()), device.name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    auto* controller = QLowEnergyController::createCentral(
        info, _local ? _local->address() : QBluetoothAddress(), this);
    auto l = std::make_unique<Link>();
    l->device = device;
    l->controller = controller;
    l->connectDone = std::move(done);
    // Must be in the map before connectToDevice() runs, because the handlers below find the link
    // only by its id.
    _links[id] = std::move(l);

    connect(controller, &QLowEnergyController::connected, this, [this, id]() {
        Link* l = link(id);
        if (!l || l->up) return;
        // Set before any callback, so that a discoverServices() call made from one of them is
        // accepted.
        l->up = true;
        _host.reportLinkState(id, BleDeviceState::connected);
        // The stored callback is emptied before it runs; if it ends the link, onLinkGone() cannot
        // call it a second time.
        if (StatusCallback cb = std::exchange(l->connectDone, {})) cb(Status::success());
    });
    connect(controller, &QLowEnergyController::stateChanged, this,
            [this, id](QLowEnergyController::ControllerState state) {
                switch (state) {
                    case QLowEnergyController::UnconnectedState:
                        // Covers a failed attempt, a lost link and a finished disconnect alike.
                        onLinkGone(id, QStringLiteral("disconnected"));
                        break;
                    case QLowEnergyController::ConnectingState:
                        _host.reportLinkState(id, BleDeviceState::connecting);
                        break;
                    case QLowEnergyController::ClosingState:
                        _host.reportLinkState(id, BleDeviceState::disconnecting);
                        break;
                    default:
                        break;
                }
            });
    connect(controller, &QLowEnergyController::errorOccurred, this,
            [this, id, controller](QLowEnergyController::Error) {
                Link* l = link(id);
                // The id may meanwhile belong to a newer link; an error of the replaced controller
                // must not end that one.
                if (!l || l->controller != controller) return;
                const QString text = controller->errorString();
                _host.log(QStringLiteral("link error id=") + id + QStringLiteral(": ") + text);
                // Before the link is up, an error ends the attempt. On a link that is still
                // connected it only fails a running discovery, and the link stays.
                if (!l->up || controller->state() == QLowEnergyController::UnconnectedState) {
                    onLinkGone(id, text);
                } else if (auto cb = std::exchange(l->discoverDone, {})) {
                    cb(Result<QList<BLEServiceInfo>>::failure(text));
                }
            });
    connect(controller, &QLowEnergyController::discoveryFinished, this,
            [this, id]() { onServicesListed(id); });
    // Started last, so that signals emitted during the call already have their handlers.
    controller->connectToDevice();
}

void QtBLECentral::onLinkGone(const QString& id, const QString& reason) {
    auto it = _links.find(id);
    if (it == _links.end()) return;
    // Taken out of the map first: a callback below may connect to the same id again, and must
    // neither meet the dead link nor lose its new one.
    std::unique_ptr<Link> l = std::move(it->second);
    _links.erase(it);
    QObject::disconnect(l->controller, nullptr, this, nullptr);
    if (l->midiService) QObject::disconnect(l->midiService, nullptr, this, nullptr);
    // This may run inside one of the controller's own signals, so it is deleted later from the
    // event loop; the disconnects above keep it silent until then.
    l->controller->deleteLater();
    // An attempt that never came up is told of its end only here; the disconnected report below is
    // for links that were up.
    if (auto cb = std::exchange(l->connectDone, {})) cb(Status::failure(reason));
    if (auto cb = std::exchange(l->discoverDone, {}))
        cb(Result<QList<BLEServiceInfo>>::failure(reason));
    // The link loss first: writes that fail after it are then not tried again.
    if (l->up) _host.reportLinkState(id, BleDeviceState::disconnected);
    failPendingWrites(*l, reason);
    // Last, so that whoever waited for the disconnect finds the link gone and its writes settled.
    for (auto& cb : l->disconnectDone)
        if (cb) cb();
}

// With no such link, done runs at once; otherwise onLinkGone() calls it. Several requests for one
// link collect in disconnectDone and are all answered together.
void QtBLECentral::disconnectDevice(const QString& deviceId, std::function<void()> done) {
    Link* l = link(deviceId);
    if (!l) {
        if (done) done();
        return;
    }
    l->disconnectDone.push_back(std::move(done));
    // An unconnected controller will not change state again, so the link is ended here instead of
    // waiting for a signal.
    if (l->controller->state() == QLowEnergyController::UnconnectedState) {
        onLinkGone(deviceId, QStringLiteral("disconnected"));
        return;
    }
    QLowEnergyController* controller = l->controller;
    // The timer can outlive this object. The weak pointer expires with _alive and must be checked
    // before the captured this is used.
    std::weak_ptr<int> alive = _alive;
    _host.scheduleOnce(kDisconnectGuardMs, [this, alive, deviceId, controller]() {
        if (alive.expired()) return;
        Link* l = link(deviceId);
        // The controller is compared so that the guard does not end a newer connection made to the
        // same device in the meantime.
        if (l && l->controller == controller) onLinkGone(deviceId, QStringLiteral("disconnected"));
    });
    controller->disconnectFromDevice();
    // The disconnect may have completed inside the call and removed the link, so it is looked up
    // afresh before the controller's state is read.
    if (Link* after = link(deviceId); after && after->controller == controller &&
                                      controller->state() == QLowEnergyController::UnconnectedState)
        onLinkGone(deviceId, QStringLiteral("disconnected"));
}

// ---------------------------------------------------------------- services

void QtBLECentral::discoverServices(const QString& deviceId,
                                    ResultCallback<QList<BLEServiceInfo>> done) {
    Link* l = link(deviceId);
    if (!l || !l->up) {
        if (done) done(Result<QList<BLEServiceInfo>>::failure(QStringLiteral("not connected")));
        return;
    }
    // Held until onServicesListed() or onMidiServiceState() answers it; an error or the loss of
    // the link fails it instead.
    l->discoverDone = std::move(done);
    l->controller->discoverServices();
}

void QtBLECentral::onServicesListed(const QString& id) {
    Link* l = link(id);
    // An empty discoverDone means the request has already been answered, for example by an error.
    if (!l || !l->discoverDone) return;
    const QBluetoothUuid midiUuid(ble_midi::kServiceUuid);
    // A device without BLE-MIDI is still a success: the caller gets the service UUIDs with empty
    // characteristic lists and can judge for itself.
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
                _host.reportNotification(id, uuidText(c.uuid()), value);
            });
    connect(service, &QLowEnergyService::characteristicWritten, this,
            [this, id](const QLowEnergyCharacteristic&, const QByteArray&) {
                Link* l = link(id);
                if (!l) return;
                for (auto it = l->writes.begin(); it != l->writes.end(); ++it) {
                    // Qt confirms only writes with response, so the oldest of those is meant;
                    // entries that wait for their timer are passed over.
                    if (!it->withResponse) continue;
                    // Moved out and erased before done runs, since done may queue another write
                    // and so invalidate the iterator.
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
                    // Only logged: neither the link nor a running discovery is ended by it.
                    _host.log(QStringLiteral("enabling notifications failed id=") + id);
                } else if (auto cb = std::exchange(l->discoverDone, {})) {
                    cb(Result<QList<BLEServiceInfo>>::failure(
                        QStringLiteral("BLE-MIDI service discovery failed (") +
                        QString::number(static_cast<int>(error)) + QLatin1Char(')')));
                }
            });
    // The answer comes later through stateChanged, which leads to onMidiServiceState().
    service->discoverDetails(QLowEnergyService::SkipValueDiscovery);
}

void QtBLECentral::onMidiServiceState(const QString& id, int state) {
    Link* l = link(id);
    // Intermediate states are ignored, and a repeated final state finds discoverDone empty, so the
    // caller is answered once.
    if (!l || !l->discoverDone || state != QLowEnergyService::RemoteServiceDiscovered) return;
    // Comes before the success callback because write() picks its route by characteristicPath; the
    // path must be settled before the first write. The look-up can block this thread for up to
    // kObjectListMs.
    findCharacteristicObject(*l);
    QList<BLEServiceInfo> services;
    for (const QBluetoothUuid& uuid : l->controller->services()) {
        BLEServiceInfo info{uuidText(uuid), {}};
        // Details were requested for this service alone, so the others are listed without
        // characteristics.
        if (uuid == l->midiService->serviceUuid())
            for (const QLowEnergyCharacteristic& c : l->midiService->characteristics())
                info.characteristicUuids.append(uuidText(c.uuid()));
        services.append(info);
    }
    std::exchange(l->discoverDone, {})(Result<QList<BLEServiceInfo>>::success(services));
}

void QtBLECentral::enableNotifications(const QString& deviceId, const QString& characteristicUuid) {
    Link* l = link(deviceId);
    // Does nothing until discovery has produced the BLE-MIDI service, so call it after
    // discoverServices() has succeeded.
    if (!l || !l->midiService) return;
    const QLowEnergyCharacteristic c =
        l->midiService->characteristic(QBluetoothUuid(characteristicUuid));
    const QLowEnergyDescriptor cccd =
        c.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    if (!cccd.isValid()) {
        _host.log(QStringLiteral("characteristic ") + characteristicUuid +
                  QStringLiteral(" has no notification descriptor; no notifications"));
        return;
    }
    // Notifications then arrive through characteristicChanged; a refusal shows up as
    // DescriptorWriteError, which is logged.
    l->midiService->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
}

// Finds the device by address in BlueZ's tree, then the BLE-MIDI characteristic below it. If
// either is missing the path stays empty, and write() goes through Qt instead.
void QtBLECentral::findCharacteristicObject(Link& l) {
    l.characteristicPath.clear();
    const ObjectList objects = blueZObjects();
    QString devicePath;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QVariantMap device = it.value().value(kBlueZDevice);
        // Link ids are lower case, so BlueZ's spelling is lowered before comparing.
        if (device.value(QStringLiteral("Address")).toString().toLower() == l.device.id)
            devicePath = it.key();
    }
    if (devicePath.isEmpty()) return;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // The added slash limits the search to objects below the device; a bare prefix would also
        // match a sibling whose path begins with the same text.
        if (!it.key().startsWith(devicePath + QLatin1Char('/'))) continue;
        const QVariantMap c = it.value().value(kBlueZCharacteristic);
        if (c.value(QStringLiteral("UUID")).toString().toLower() != ble_midi::kCharacteristicUuid)
            continue;
        l.characteristicPath = it.key();
        // Remembered for writeThroughBlueZ(), which may only use the command type if the
        // characteristic offers it.
        l.writesWithoutResponse = c.value(QStringLiteral("Flags"))
                                      .toStringList()
                                      .contains(QStringLiteral("write-without-response"));
    }
}

// ---------------------------------------------------------------- writes

void QtBLECentral::write(const QString& deviceId, const QString& characteristicUuid,
                         const BlePacket& packet, bool withoutResponse, StatusCallback done) {
    Link* l = link(deviceId);
    const QLowEnergyCharacteristic c =
        (l && l->midiService) ? l->midiService->characteristic(QBluetoothUuid(characteristicUuid))
                              : QLowEnergyCharacteristic();
    // A missing link, a missing service and an unknown UUID all lead to an invalid characteristic
    // and share this one failure.
    if (!c.isValid()) {
        if (done) done(Status::failure(QStringLiteral("BLE-MIDI characteristic not available")));
        return;
    }
    PendingWrite w;
    w.done = std::move(done);
    w.withResponse = !withoutResponse;
    if (!l->characteristicPath.isEmpty()) {
        // Queued before the call goes out, so that the reply finds its entry.
        l->writes.push_back(std::move(w));
        writeThroughBlueZ(*l, deviceId, packet, withoutResponse);
        return;
    }
    if (withoutResponse) {
        std::weak_ptr<int> alive = _alive;
        // Qt gives no confirmation for a write without response, so a timer reports success after
        // kWriteSlotMs. A caller that waits for done before sending more is paced by it.
        w.cancelSlot = _host.scheduleOnce(kWriteSlotMs, [this, alive, deviceId]() {
            if (!alive.expired()) completeWrite(deviceId, Status::success());
        });
    }
    // Must precede the write, so that an error signalled during the call has an entry to complete.
    l->writes.push_back(std::move(w));
    l->midiService->writeCharacteristic(c, packet,
                                        withoutResponse ? QLowEnergyService::WriteWithoutResponse
                                                        : QLowEnergyService::WriteWithResponse);
}

void QtBLECentral::writeThroughBlueZ(Link& l, const QString& id, const BlePacket& packet,
                                     bool withoutResponse) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBlueZ, l.characteristicPath, kBlueZCharacteristic, QStringLiteral("WriteValue"));
    QVariantMap options;
    // A characteristic without write commands takes the write as a request.
    options.insert(QStringLiteral("type"), withoutResponse && l.writesWithoutResponse
                                               ? QStringLiteral("command")
                                               : QStringLiteral("request"));
    // WriteValue takes the bytes first and the options second.
    call << packet << options;
    // Asynchronous, so the thread stays free while BlueZ works. If no reply comes within
    // kWriteReplyMs, the call finishes as an error and the write fails.
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(call, kWriteReplyMs), this);
    QLowEnergyController* controller = l.controller;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id, controller, watcher] {
        // The watcher is the sender of the signal being handled, so it is not deleted on the spot.
        watcher->deleteLater();
        Link* now = link(id);
        if (!now || now->controller != controller) return;  // the link is gone: already failed
        const QDBusPendingReply<> reply = *watcher;
        completeWrite(id, reply.isError()
                              ? Status::failure(QStringLiteral("BLE-MIDI write failed: ") +
                                                reply.error().message())
                              : Status::success());
    });
}

// Settles the oldest pending write, so it relies on outcomes arriving in the order of the writes.
// With an empty queue it does nothing.
void QtBLECentral::completeWrite(const QString& id, const Status& status) {
    Link* l = link(id);
    if (!l || l->writes.empty()) return;
    PendingWrite w = std::move(l->writes.front());
    l->writes.pop_front();
    // When an error settles the write first, this keeps its slot timer from firing later and
    // completing the next entry.
    if (w.cancelSlot) w.cancelSlot();
    // The entry has left the queue by now, so done may call write() again.
    if (w.done) w.done(status);
}

void QtBLECentral::failPendingWrites(Link& l, const QString& reason) {
    // Works on its own copy of the queue: a callback may write again without disturbing the loop.
    std::deque<PendingWrite> writes = std::move(l.writes);
    // A moved-from deque is valid but its content is unspecified; clearing makes it surely empty.
    l.writes.clear();
    for (PendingWrite& w : writes) {
        if (w.cancelSlot) w.cancelSlot();
        if (w.done) w.done(Status::failure(reason));
    }
}

// The Qt object is built by the factory function with the host that ThreadedBLECentral hands in,
// not with the caller's host directly.
std::unique_ptr<BLECentral> createQtBLECentral(BLECentralHost& host) {
    return std::make_unique<ThreadedBLECentral>(
        host, [](BLECentralHost& onThread) { return std::make_unique<QtBLECentral>(onThread); });
}
