#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "bluetooth/ble_controllers/BLETypes.h"
#include "midi/controllers/BleMidiController.h"

// The BLE-MIDI foot controllers the amplifier scan has found, made into controllers.
// It follows the BLE handler's status: a batch of scan results adds the new ones, and
// the first scan of the run that ends without an amplifier connects them.
class BleMidiManager : public QObject {
    Q_OBJECT
public:
    BleMidiManager(MidiController::HotkeyCallback hotkeyCallback, std::function<void()> onFirstIdle,
                   QObject* parent = nullptr);
    ~BleMidiManager() override;

    const std::vector<std::shared_ptr<BleMidiController>>& controllers() const {
        return _controllers;
    }

    // Adds a controller for every foot-controller scan result whose name is not listed.
    void createControllers();
    // Drops the controllers that are not connected and starts a manual scan, unless one
    // is running already.
    void startScan();
    void stopScan();
    bool isScanning() const;

Q_SIGNALS:
    void changed();

private:
    void bleStatusListener(MidiSetupStatus status);
    void scanStatusListener(bool scanning);

    MidiController::HotkeyCallback _hotkeyCallback;
    std::function<void()> _onFirstIdle;
    std::vector<std::shared_ptr<BleMidiController>> _controllers;
    bool _firstIdle = false;
    QMetaObject::Connection _scanSubscription;
};
