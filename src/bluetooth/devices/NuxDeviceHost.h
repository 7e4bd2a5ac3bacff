#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class Parameter;

// What an amplifier model and its protocol object need of their owner: the link, the
// send path, the listeners' redraw, the loaded preset's identity and the connection
// steps they report. The device control is the host; the models never see it, so they
// can be built and tested without it.
class NuxDeviceHost {
public:
    // ---- the link and the send path
    virtual bool isConnected() const = 0;
    // The advertised name of the connected amplifier, or empty.
    virtual QString connectedDeviceName() const = 0;
    virtual void sendBLEData(const QByteArray& packet) = 0;
    // The parameter's control change, master-volume scaled where the model asks for it;
    // the packet sent.
    virtual QByteArray sendParameter(const Parameter* parameter) = 0;
    virtual void sendFullEffectSettings(int slot) = 0;
    virtual void sendFullPresetSettings() = 0;
    virtual void changeDeviceChannel(int channel) = 0;
    virtual void saveNuxPreset(std::function<void()> done = {}) = 0;
    virtual void resetNuxPresets(std::function<void()> done = {}) = 0;

    // ---- what the screens show
    // Listeners redraw.
    virtual void forceNotifyListeners() = 0;
    virtual void clearPresetData() = 0;
    virtual void setPresetName(const QString& name) = 0;
    virtual void setPresetCategory(const QString& category) = 0;
    virtual void setPresetUuid(const QString& uuid) = 0;

    // ---- the connection sequence
    virtual void onFirmwareVersionReady() = 0;
    virtual void onConnectionStepReady() = 0;
    virtual void onPresetsReady() = 0;
    virtual void onBatteryPercentage(int percent) = 0;

protected:
    ~NuxDeviceHost() = default;
};
