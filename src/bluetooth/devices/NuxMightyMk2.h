#pragma once

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/PlugProControls.h"

// What the two MkII models share: seven fixed slots of the Rodu Vod effect models, their
// presets and QR texts, and the Lite MkII protocol. Each model keeps a record of its own
// type, so the constructor takes the record.
class NuxMightyMk2 : public NuxDevice, public PlugProControls {
    Q_OBJECT
public:
    QString productIconLabel() const override { return QStringLiteral("LITE II|-|8BT II"); }
    QString productStringId() const override { return QStringLiteral("mighty_lite2"); }
    QString presetClass() const override { return QStringLiteral("mighty_amps_mk2"); }
    int productVID() const override { return 0; }
    int deviceQRVersion() const override { return 1; }
    // Either model loads the other's texts.
    bool checkQRValid(int deviceId, int version) const override {
        return (deviceId == 19 || deviceId == 20) && version == 1;
    }
    int channelChangeCC() const override { return -1; }
    int channelCount() const override { return 7; }
    int effectsChainLength() const override { return 7; }
    int amplifierSlotIndex() const override { return 2; }
    int cabinetSlotIndex() const override { return 3; }
    const std::vector<ProcessorInfo>& processorList() const override;
    double drumsMaxTempo() const override { return 300.0; }
    const ValueFormatter* decibelFormatter() const override;

    bool masterVolumeEmulated() const override { return false; }
    bool cabinetSupported() const override { return true; }
    bool reportsCurrentChannel() const override { return true; }
    bool activeChannelsOnDevice() const override { return true; }
    bool channelsNamedByDevice() const override { return false; }
    bool presetBoundToChannel() const override { return false; }

    // Always the table of 67 styles.
    DrumStyles getDrumStyles() const override { return DrumStyles::categorised(false); }
    std::unique_ptr<Preset> getCustomPreset(int channel) override;

    // ---- Tuner: the operations are the shared controls'; these answers are the model's --
    // Available while an amplifier is connected.
    bool tunerAvailable() const override { return isConnected(); }
    Tuner* tuner() override { return this; }
    int tunerStateCC() const override { return 112; }
    int tunerNoteCC() const override { return 113; }
    int tunerStringCC() const override { return 114; }
    int tunerPitchCC() const override { return 115; }

protected:
    template <class Record>
    NuxMightyMk2(NuxDeviceHost* control, std::unique_ptr<Record> record)
        : NuxDevice(control, std::move(record)),
          PlugProControls(*this, static_cast<Record&>(config())) {
        createChannelPresets();
    }
    std::unique_ptr<DeviceCommunication> createCommunication() override;

private:
    void createChannelPresets();
    std::unique_ptr<Preset> newPreset(int channel, const QString& name);
};
