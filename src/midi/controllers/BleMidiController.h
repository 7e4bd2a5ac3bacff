#pragma once

#include <QMetaObject>
#include <memory>

#include "bluetooth/ble_controllers/BLEScanResult.h"
#include "midi/controllers/MidiController.h"

class BLEConnection;

// A BLE-MIDI foot controller found by the amplifier scan. It connects through the BLE
// handler; while connected, every notification of its MIDI characteristic goes to the
// data callback. When the device goes away it stays listed, not connected.
class BleMidiController final : public MidiController {
public:
    BleMidiController(BLEScanResult scanResult, HotkeyCallback hotkeyCallback);
    ~BleMidiController() override;

    QString name() const override;
    QString id() const override { return _scanResult.device.id.toLower(); }
    ControllerType type() const override { return ControllerType::MidiBle; }
    bool connected() const override { return _connected; }
    void connect(ConnectDone done) override;

    const BLEScanResult& scanResult() const { return _scanResult; }

private:
    void onConnected(std::shared_ptr<BLEConnection> connection);
    void deviceStateListener(int state);
    void cancelSubscriptions();

    BLEScanResult _scanResult;
    bool _connected = false;
    // What the user was told when the link went, until it is back.
    QString _lostNotice;
    std::shared_ptr<BLEConnection> _connection;
    QMetaObject::Connection _dataSubscription;
    QMetaObject::Connection _stateSubscription;
};
