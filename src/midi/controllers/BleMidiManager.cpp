/*
 * Keeps the list of BLE-MIDI controllers in step with the BLE handler. The constructor subscribes
 * to the handler's status for the manager's whole life: found devices are turned into controllers,
 * and the first idle status runs the start-up callback once. A second subscription, to the
 * scanning state, lives only around a manual scan begun by startScan(). Both paths end in
 * changed(), after the list is up to date.
 */
#include "midi/controllers/BleMidiManager.h"

#include "bluetooth/BLEMidiHandler.h"

BleMidiManager::BleMidiManager(MidiController::HotkeyCallback hotkeyCallback,
                               std::function<void()> onFirstIdle, QObject* parent)
    : QObject(parent),
      _hotkeyCallback(std::move(hotkeyCallback)),
      _onFirstIdle(std::move(onFirstIdle)) {
    QObject::connect(&BLEMidiHandler::instance(), &BLEMidiHandler::statusChanged, this,
                     &BleMidiManager::bleStatusListener);
}

BleMidiManager::~BleMidiManager() {
    QObject::disconnect(_scanSubscription);
}

void BleMidiManager::bleStatusListener(MidiSetupStatus status) {
    if (status == MidiSetupStatus::deviceIdle) {
        if (!_firstIdle) {
            // Set before the callback runs, so an idle status raised from inside it cannot run it
            // a second time.
            _firstIdle = true;
            if (_onFirstIdle) _onFirstIdle();
        }
    } else if (status == MidiSetupStatus::deviceFound) {
        createControllers();
    }
    Q_EMIT changed();
}

void BleMidiManager::createControllers() {
    for (const BLEScanResult& result : BLEMidiHandler::instance().controllerDevices()) {
        // Held by a shared pointer from the start, since connect() and the disconnect handling
        // take weak and shared pointers to the controller itself.
        auto controller = std::make_shared<BleMidiController>(result, _hotkeyCallback);
        const bool listed =
            std::any_of(_controllers.begin(), _controllers.end(),
                        [&controller](const auto& known) { return *known == *controller; });
        if (!listed) _controllers.push_back(std::move(controller));
    }
}

void BleMidiManager::startScan() {
    auto& handler = BLEMidiHandler::instance();
    if (handler.isScanning()) return;
    std::erase_if(_controllers, [](const auto& c) { return !c->connected(); });
    QObject::disconnect(_scanSubscription);
    _scanSubscription = QObject::connect(&handler, &BLEMidiHandler::scanningChanged, this,
                                         &BleMidiManager::scanStatusListener);
    handler.startScanning();
}

void BleMidiManager::stopScan() {
    BLEMidiHandler::instance().stopScanning();
    QObject::disconnect(_scanSubscription);
}

bool BleMidiManager::isScanning() const {
    return BLEMidiHandler::instance().isScanning();
}

void BleMidiManager::scanStatusListener(bool scanning) {
    if (!scanning) QObject::disconnect(_scanSubscription);
    Q_EMIT changed();
}
