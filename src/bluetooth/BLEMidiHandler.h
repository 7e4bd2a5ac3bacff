#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "bluetooth/ble_controllers/BLEController.h"

// The one way to Bluetooth LE MIDI: forwards scan, connect, disconnect, send and receive
// to the BLE controller it owns, keeps the latest scan hits sorted into amplifiers and
// foot controllers, and republishes the controller's setup status and scanning flag.
//
// Before initBle() every request is ignored (connectToDevice yields none).
class BLEMidiHandler : public QObject {
    Q_OBJECT
public:
    // The single handler, created on first use with a QtBLEController unless one was
    // handed over with resetInstance().
    static BLEMidiHandler& instance();
    // Replaces the handler (the old one and its controller are destroyed) by a fresh one
    // over the given controller; nullptr leaves no handler until the next instance().
    // For tests, and for a start-up that must choose the controller itself.
    static void resetInstance(std::unique_ptr<BLEController> controller);

    ~BLEMidiHandler() override;

    // Marks the handler initialised, subscribes the controller to the central and
    // completes when it has answered whether Bluetooth LE is available.
    void initBle(std::function<void()> done = {});
    // A scan started by hand ends automatic amplifier connection for the rest of the run;
    // a search for a lost amplifier that the user stopped goes on.
    void startScanning();
    // The kinds of connection the program makes without being asked.
    enum class Unasked {
        // An amplifier seen by a scan the program started itself: the start-up scan, a
        // scan after Bluetooth came back on, a foot controller's watch scan.
        found,
        // The amplifier whose link dropped, seen again by the search for it.
        lostAmplifier,
    };
    // The one answer to whether the program may connect an amplifier nobody asked it to.
    // After the user's Disconnect or Stop Scanning it is no, for every kind, until the user
    // scans or picks an amplifier; after a scan by hand only a lost amplifier is connected
    // again.
    bool mayConnectUnasked(Unasked kind) const;
    // The user's Disconnect: the amplifier is let go and stays away until the user asks.
    void disconnectByUser();
    // An amplifier the user picked from the list.
    void connectChosenDevice(const BLEDevice& device, BLEController::ConnectCallback done);
    // The amplifier linked now is the one the user picked, on the link made for that pick;
    // false for one the program connected by itself (a scan of its own found it, or the
    // search brought it back after a drop).
    bool ampLinkAskedFor() const;
    // A scan the program starts on its own to find a foot controller: unlike a scan by
    // hand it leaves the automatic connection of amplifiers as it was, and it does
    // nothing while a scan runs.
    void startControllerScan();
    // The user's Stop Scanning: the scan ends, and so does the search for a lost amplifier,
    // until the user scans or picks one; nothing is connected unasked meanwhile.
    void stopScanning();
    void connectToDevice(const BLEDevice& device, BLEController::ConnectCallback done);
    // Starts dropping the amplifier link and completes at once.
    void disconnectDevice(std::function<void()> done = {});
    // A link the program made by itself that never became usable: it is dropped, and the
    // amplifier looked for again like one whose link dropped (unless the user let it go).
    void dropToLookAgain();
    void sendData(const BlePacket& packet);
    // See BLEController::setOneShotControlChanges.
    void setOneShotControlChanges(const std::vector<int>& numbers);
    void clearDataQueue();
    QMetaObject::Connection registerDataListener(BLEController::PacketCallback callback);
    void setAmpDeviceIdProvider(BLEController::NameFragmentProvider provider);

    bool permissionGranted() const { return _permissionGranted; }
    bool manualScan() const { return _manualScan; }
    const QList<BLEScanResult>& nuxDevices() const { return _nuxDevices; }
    const QList<BLEScanResult>& controllerDevices() const { return _controllerDevices; }

    BLEController& bleController() { return *_controller; }
    MidiSetupStatus currentStatus() const { return _controller->currentStatus(); }
    bool isScanning() const { return _controller->isScanning(); }
    BleState bleState() const { return _controller->bleState(); }
    bool bluetoothPermissionDenied() const { return _controller->bluetoothPermissionDenied(); }
    std::optional<BLEDevice> connectedDevice() const { return _controller->connectedDevice(); }
    // A lost amplifier is being looked for (see BLEController::kReconnectDelaysMs).
    bool reconnecting() const { return _controller->reconnecting(); }

Q_SIGNALS:
    // The controller's status stream: every status set, also a repeated one.
    void statusChanged(MidiSetupStatus status);
    void scanningChanged(bool scanning);
    void reconnectGaveUp(const BLEDevice& amplifier);
    // See BLEController::linkStalled and BLEController::packetLost.
    void linkStalled(bool stalled);
    void packetLost(const BlePacket& packet);

private:
    explicit BLEMidiHandler(std::unique_ptr<BLEController> controller);
    void onScanResults(const QList<BLEScanResult>& amplifiers,
                       const QList<BLEScanResult>& footControllers);

    std::unique_ptr<BLEController> _controller;
    bool _permissionGranted = false;
    bool _manualScan = false;
    bool _userLetGo = false;
    QString _pickedAmpId;  // until the link made for the pick ends
    QList<BLEScanResult> _nuxDevices;
    QList<BLEScanResult> _controllerDevices;
};
