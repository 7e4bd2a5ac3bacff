#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bluetooth/ble_controllers/BLETypes.h"
#include "bluetooth/devices/NuxDeviceHost.h"
#include "utilities/Scheduler.h"

class NuxDevice;
class Parameter;
class ChangeStack;

// Progress of an amplifier connection, in the order it is reported.
enum class DeviceConnectionState {
    connectionBegin,
    presetsLoaded,
    connectionComplete,
    disconnected
};

// The single device-control object: owns the eight amplifier models and the reference to
// the current one, runs the connection sequence when an amplifier links up, turns every
// announced edit of the current model into BLE-MIDI messages, and passes every received
// packet to the current model's protocol object.
class NuxDeviceControl : public QObject, public NuxDeviceHost {
    Q_OBJECT
public:
    using Packet = QByteArray;

    static constexpr qint64 connectionWaitMs = 1000;
    static constexpr qint64 batteryPeriodMs = 15000;
    static constexpr qint64 storeLevelWaitMs = 200;
    static constexpr qint64 resetWaitMs = 3000;

    static NuxDeviceControl& instance();
    // Drops the device control so the next instance() builds a fresh one (tests only).
    // Run it before the BLE handler is replaced: the handler holds the control's name
    // provider until then.
    static void resetForTests();

    // ---- models ------------------------------------------------------------------------
    const std::vector<std::unique_ptr<NuxDevice>>& devices() const { return _devices; }
    NuxDevice& device() const { return *_device; }
    int deviceIndex() const;
    // Choosing a model by hand (while no amplifier is connected).
    void setDeviceIndex(int index);
    int deviceFirmwareVersion() const;
    void setDeviceFirmwareVersion(int version);
    QStringList deviceNameList() const;
    QStringList deviceVersionsList() const;
    NuxDevice* getDeviceFromId(const QString& id) const;
    NuxDevice* getDeviceFromPresetClass(const QString& presetClass) const;
    // The first model with a name fragment contained in the name; the first model when
    // none matches.
    NuxDevice& deviceFromBLEId(const QString& name) const;
    // Every model's name fragments, in model order.
    QStringList deviceBLEName() const;

    // ---- connection ------------------------------------------------------------------------
    // True while the BLE controller has an amplifier (already during service discovery).
    bool isConnected() const override;
    bool isConnectionComplete() const;
    // The connection that began last was made by the program by itself (not picked by the
    // user, nor the preset reload after a reset the user asked for): its progress must
    // not take the window away.
    bool connectionUnasked() const { return _connectionUnasked; }
    // A link of this run went down after it was complete, and none is complete again yet.
    bool linkDropped() const { return _linkDropped; }
    // The advertised name of the connected amplifier, or empty.
    QString connectedDeviceName() const override;

    // Called by the protocol objects and models.
    void onFirmwareVersionReady() override;
    void onConnectionStepReady() override;
    void onPresetsReady() override;
    void onBatteryPercentage(int percent) override;

    // ---- master volume and the loaded preset ---------------------------------------------
    double masterVolume() const;
    void setMasterVolume(double volume);
    const QString& presetName() const { return _presetName; }
    void setPresetName(const QString& name) override;
    const QString& presetCategory() const { return _presetCategory; }
    void setPresetCategory(const QString& category) override { _presetCategory = category; }
    const QString& presetUuid() const { return _presetUuid; }
    void setPresetUuid(const QString& uuid) override { _presetUuid = uuid; }
    void clearPresetData() override;
    // The undo history of the current channel's preset.
    ChangeStack& changes();

    // ---- developer hook -------------------------------------------------------------------
    bool developerMode() const { return _developerMode; }
    void setDeveloperMode(bool on) { _developerMode = on; }
    void setDeveloperDataCallback(std::function<void(const Packet&)> callback) {
        _developerDataCallback = std::move(callback);
    }

    void forceNotifyListeners() override { Q_EMIT changed(); }

    // ---- send path ---------------------------------------------------------------------
    static Packet createCCMessage(int cc, int value);
    void sendBLEData(const Packet& packet) override;
    // The 7-bit value a parameter is sent with: master-volume scaled where the current
    // model emulates a master volume and the parameter asks for it.
    int parameterMidiValue(const Parameter* parameter) const;
    Packet sendParameter(const Parameter* parameter) override;
    void sendFullEffectSettings(int slot) override;
    void sendFullPresetSettings() override;
    void changeDeviceChannel(int channel) override;
    void resetToChannelDefaults();
    void requestPreset(int channel);
    void requestPresetDelayed();
    // Stores the current channel on the amplifier; done runs when the store has been sent.
    void saveNuxPreset(std::function<void()> done = {}) override;
    // Factory reset of the amplifier's presets, followed by the reload.
    void resetNuxPresets(std::function<void()> done = {}) override;

Q_SIGNALS:
    void connectStatus(DeviceConnectionState state);
    void batteryPercentage(int percent);
    void presetNameChanged(const QString& name);
    void masterVolumeChanged(double volume);
    // Listeners redraw.
    void changed();

private:
    // The whole current preset, queued behind what waits already.
    void sendPresetAfterQueued();
    NuxDeviceControl();
    ~NuxDeviceControl() override;

    void statusListener(MidiSetupStatus status);
    void onConnect();
    void onDisconnect();
    void requestFirmwareVersion();
    void onDataReceive(const Packet& packet);
    void onBatteryTimer();
    void cancelLinkWork();
    void clearDeviceStack(NuxDevice* device = nullptr);
    void clearAllDevicesStack();

    void parameterChangedListener(Parameter* parameter);
    void effectChangedListener(int slot);
    void effectSwitchedListener(int slot);
    void slotSwappedListener(int to);

    std::vector<std::unique_ptr<NuxDevice>> _devices;
    NuxDevice* _device = nullptr;
    QString _presetName;
    QString _presetCategory;
    QString _presetUuid;
    double _masterVolume = 100.0;
    bool _developerMode = false;
    std::function<void(const Packet&)> _developerDataCallback;

    // Everything below belongs to one amplifier link; a new link or a disconnection
    // cancels it first, and the delayed steps check that their link is still the one.
    quint64 _link = 0;
    bool _linkComplete = false;
    bool _linkDropped = false;
    bool _connectionUnasked = false;
    bool _awaitingFirmware = false;
    QMetaObject::Connection _rxSubscription;
    TimerHandle _firmwareTimer;
    TimerHandle _batteryTimer;
    TimerHandle _saveTimer;
    TimerHandle _resetTimer;
    std::optional<double> _volumeDuringStore;
};
