/*
 * Stands between the program and one BLE controller, passing requests down and the controller's
 * signals up, and decides when a connection may be made without the user asking. Two flags carry
 * that decision: _userLetGo, set when the user disconnects or stops scanning, and _manualScan, set
 * by a scan the user starts. _pickedAmpId remembers which amplifier the user chose, so a link can
 * be told apart from one that came by itself. Until initBle has run, scan, connect, disconnect and
 * send requests do not reach the controller.
 */
#include "bluetooth/BLEMidiHandler.h"

#include "bluetooth/ble_controllers/QtBLEController.h"
#include "utilities/DebugPrint.h"

namespace {
// Never destroyed in a run: the handler lives as long as the program.
BLEMidiHandler* g_handler = nullptr;
}  // namespace

BLEMidiHandler& BLEMidiHandler::instance() {
    if (!g_handler) g_handler = new BLEMidiHandler(std::make_unique<QtBLEController>());
    return *g_handler;
}

// Deletes the old handler, so references to it are dead. With nullptr the next instance() builds
// one on QtBLEController.
void BLEMidiHandler::resetInstance(std::unique_ptr<BLEController> controller) {
    delete g_handler;
    g_handler = controller ? new BLEMidiHandler(std::move(controller)) : nullptr;
}

BLEMidiHandler::BLEMidiHandler(std::unique_ptr<BLEController> controller)
    : _controller(std::move(controller)) {
    // First, so the listeners of the drop already see the pick's link gone.
    connect(_controller.get(), &BLEController::statusChanged, this, [this](MidiSetupStatus status) {
        if (status == MidiSetupStatus::deviceDisconnected) _pickedAmpId.clear();
    });
    connect(_controller.get(), &BLEController::statusChanged, this, &BLEMidiHandler::statusChanged);
    connect(_controller.get(), &BLEController::scanningChanged, this,
            &BLEMidiHandler::scanningChanged);
    connect(_controller.get(), &BLEController::reconnectGaveUp, this,
            &BLEMidiHandler::reconnectGaveUp);
    connect(_controller.get(), &BLEController::linkStalled, this, &BLEMidiHandler::linkStalled);
    connect(_controller.get(), &BLEController::packetLost, this, &BLEMidiHandler::packetLost);
    // The controller asks this each time instead of keeping a copy, so a later change of
    // _userLetGo counts at once. The lambda holds this, which is valid because the destructor
    // destroys the controller first.
    _controller->setReconnectPermission(
        [this] { return mayConnectUnasked(Unasked::lostAmplifier); });
}

BLEMidiHandler::~BLEMidiHandler() {
    // The controller goes first, while the handler it reports to is still whole.
    disconnect(_controller.get(), nullptr, this, nullptr);
    _controller.reset();
}

// Call only once the permissions are granted: this records the grant without checking it, and
// opens the gate the other methods test.
void BLEMidiHandler::initBle(std::function<void()> done) {
    debugPrint(QStringLiteral("BLE permissions granted!"));
    _permissionGranted = true;
    _controller->init([this](const QList<BLEScanResult>& amplifiers,
                             const QList<BLEScanResult>& footControllers) {
        onScanResults(amplifiers, footControllers);
    });
    _controller->isAvailable();
    debugPrint(QStringLiteral("BLEMidiHandler:Init() controller=") + _controller->controllerName());
    if (done) done();
}

void BLEMidiHandler::onScanResults(const QList<BLEScanResult>& amplifiers,
                                   const QList<BLEScanResult>& footControllers) {
    // Each report replaces both lists whole; nothing is merged with earlier results.
    _nuxDevices = amplifiers;
    _controllerDevices = footControllers;
}

// Undoes an earlier stopScanning or disconnectByUser. Reconnecting to a lost amplifier is allowed
// again, but a newly found one is not joined by itself, because the user is choosing from the
// list.
void BLEMidiHandler::startScanning() {
    if (!_permissionGranted) return;
    _manualScan = true;
    _userLetGo = false;
    _controller->resumeReconnecting();
    _controller->startScanning();
}

bool BLEMidiHandler::mayConnectUnasked(Unasked kind) const {
    // Letting go overrules both kinds. After startScanning, found is refused and lostAmplifier
    // allowed; after disconnectByUser both are refused.
    if (_userLetGo) return false;
    switch (kind) {
        case Unasked::found:
            // While a lost amplifier is looked for, that one comes back and no other
            // amplifier in range takes its place.
            return !_manualScan && !reconnecting();
        case Unasked::lostAmplifier:
            return true;
    }
    return false;
}

void BLEMidiHandler::disconnectByUser() {
    // Set before the disconnect, so a reconnect the controller asks about during it is already
    // refused.
    _userLetGo = true;
    disconnectDevice();
}

void BLEMidiHandler::connectChosenDevice(const BLEDevice& device,
                                         BLEController::ConnectCallback done) {
    _userLetGo = false;
    // With a device already linked, the request is passed on and the remembered pick stays as it
    // was.
    if (connectedDevice()) {
        connectToDevice(device, std::move(done));
        return;
    }
    // ampLinkAskedFor compares this text exactly, so a linked device's id must be in lower case to
    // match.
    const QString id = device.id.toLower();
    _pickedAmpId = id;
    // The id is compared again in the answer because another pick may have come meanwhile: if A
    // fails after B was picked, B's id stays.
    connectToDevice(device, [this, id, done = std::move(done)](const auto& result) {
        // A pick that made no link leaves nothing behind for a later link to inherit.
        if (_pickedAmpId == id && !ampLinkAskedFor()) _pickedAmpId.clear();
        if (done) done(result);
    });
}

bool BLEMidiHandler::ampLinkAskedFor() const {
    const auto linked = connectedDevice();
    return linked && !_pickedAmpId.isEmpty() && linked->id == _pickedAmpId;
}

// Leaves _manualScan and _userLetGo alone, so looking for a foot controller does not change which
// amplifiers may connect unasked.
void BLEMidiHandler::startControllerScan() {
    if (!_permissionGranted || isScanning()) return;
    _controller->startScanning();
}

void BLEMidiHandler::stopScanning() {
    if (!_permissionGranted) return;
    // Stopping the scan counts as letting go: no unasked connection is made until startScanning or
    // connectChosenDevice clears the flag.
    _userLetGo = true;
    // First, so the end of the scan schedules no further search round.
    _controller->pauseReconnecting();
    _controller->stopScanning();
}

void BLEMidiHandler::connectToDevice(const BLEDevice& device, BLEController::ConnectCallback done) {
    if (!_permissionGranted) {
        // Without permission the answer is a success holding a null connection, so callers must
        // test the pointer as well as the result.
        if (done) done(Result<std::shared_ptr<BLEConnection>>::success(nullptr));
        return;
    }
    _controller->connectToDevice(device, std::move(done));
}

void BLEMidiHandler::disconnectDevice(std::function<void()> done) {
    if (_permissionGranted) _controller->disconnectDevice();
    // Runs right after the request, without waiting for the controller to report the link gone,
    // and also when nothing was asked for lack of permission.
    if (done) done();
}

// Unlike disconnectByUser, this leaves _userLetGo as it is. The second argument tells the
// controller whether a lost amplifier may be looked for, which is false once the user has let go.
void BLEMidiHandler::dropToLookAgain() {
    if (!_permissionGranted) return;
    _controller->disconnectDevice({}, mayConnectUnasked(Unasked::lostAmplifier));
}

// Packets sent before permission are dropped, not queued.
void BLEMidiHandler::sendData(const BlePacket& packet) {
    if (_permissionGranted) _controller->sendData(packet);
}

// Not gated by the permission, so it can be set up before initBle.
void BLEMidiHandler::setOneShotControlChanges(const std::vector<int>& numbers) {
    _controller->setOneShotControlChanges(numbers);
}

void BLEMidiHandler::clearDataQueue() {
    _controller->clearDataQueue();
}

// The caller can end the listening through the returned connection.
QMetaObject::Connection BLEMidiHandler::registerDataListener(
    BLEController::PacketCallback callback) {
    return _controller->registerDataListener(std::move(callback));
}

void BLEMidiHandler::setAmpDeviceIdProvider(BLEController::NameFragmentProvider provider) {
    _controller->setDeviceListProvider(std::move(provider));
}
