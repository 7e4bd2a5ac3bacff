#include "midi/controllers/BleMidiController.h"

#include <utility>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/ble_controllers/BLEConnection.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"

BleMidiController::BleMidiController(BLEScanResult scanResult, HotkeyCallback callback)
    : MidiController(std::move(callback)), _scanResult(std::move(scanResult)) {}

BleMidiController::~BleMidiController() {
    cancelSubscriptions();
}

QString BleMidiController::name() const {
    // The central may report no name; the advertised local name is what the device
    // calls itself then.
    if (!_scanResult.device.name.isEmpty()) return _scanResult.device.name;
    return _scanResult.localName;
}

void BleMidiController::connect(ConnectDone done) {
    std::weak_ptr<MidiController> weak = weak_from_this();
    BLEMidiHandler::instance().connectToDevice(
        _scanResult.device,
        [weak, done = std::move(done)](const Result<std::shared_ptr<BLEConnection>>& result) {
            auto self = std::static_pointer_cast<BleMidiController>(weak.lock());
            const bool linked = result.value && *result.value;
            if (self && linked) self->onConnected(*result.value);
            if (done) done(self && self->_connected);
        });
}

void BleMidiController::onConnected(std::shared_ptr<BLEConnection> connection) {
    cancelSubscriptions();
    _connection = std::move(connection);
    _stateSubscription =
        QObject::connect(_connection.get(), &BLEConnection::stateChanged,
                         [this](BleDeviceState state) { deviceStateListener(int(state)); });
    _connected = true;
    // Connected again, by the user or by the program itself: the news of the loss is over.
    if (!_lostNotice.isEmpty()) UserNotices::instance().withdraw(std::exchange(_lostNotice, {}));
    _dataSubscription = QObject::connect(_connection.get(), &BLEConnection::dataReceived,
                                         [this](const BlePacket& packet) {
                                             if (dataCallback) dataCallback(*this, packet);
                                         });
}

void BleMidiController::deviceStateListener(int state) {
    if (BleDeviceState(state) != BleDeviceState::disconnected) return;
    debugPrint(QStringLiteral("Midi controller disconnected"));
    // A grey tile on a page the user may not have open is no news: a pedal that stops
    // working on stage must be told.
    if (_connected) {
        _lostNotice = QStringLiteral(
                          "The foot controller \"%1\" lost its connection: its hotkeys do nothing "
                          "until it is connected again from the Remote Control page.")
                          .arg(name());
        UserNotices::instance().post(_lostNotice, UserNotices::Kind::Warning);
    }
    _connected = false;
    // Keeps this controller alive through the callbacks even if a listener drops it.
    auto keep = shared_from_this();
    if (statusCallback) statusCallback(*this);
    cancelSubscriptions();
}

void BleMidiController::cancelSubscriptions() {
    QObject::disconnect(_dataSubscription);
    QObject::disconnect(_stateSubscription);
    _connection.reset();
}
