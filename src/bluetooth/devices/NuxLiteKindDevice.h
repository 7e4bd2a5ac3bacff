#pragma once

#include "bluetooth/devices/NuxDevice.h"

// What the three models speaking the Voveri Dedu ZU protocol share: channels named and
// switched by the amplifier, a fixed chain without a cabinet, the master volume kept by
// the program, and the protocol object. Each model adds its identity, its channels, its
// slots and its preset class.
class NuxLiteKindDevice : public NuxDevice {
    Q_OBJECT
public:
    int deviceQRVersion() const override { return 1; }
    bool checkQRValid(int deviceId, int) const override { return deviceId == deviceQRId(); }
    // Without a cabinet slot, slot 0 (the single-model gate) stands in for it.
    int amplifierSlotIndex() const override { return 1; }
    int cabinetSlotIndex() const override { return 0; }
    double drumsMaxTempo() const override { return 240.0; }

    bool masterVolumeEmulated() const override { return true; }
    bool cabinetSupported() const override { return false; }
    bool reportsCurrentChannel() const override { return false; }
    bool activeChannelsOnDevice() const override { return false; }
    bool channelsNamedByDevice() const override { return true; }
    bool presetBoundToChannel() const override { return true; }

    std::unique_ptr<Preset> getCustomPreset(int channel) override;

protected:
    explicit NuxLiteKindDevice(NuxDeviceHost* control);

    std::unique_ptr<DeviceCommunication> createCommunication() override;
    // A preset of the model's class for that channel.
    virtual std::unique_ptr<Preset> newPreset(int channel, const QString& name) = 0;
    // Makes the channel presets (on first use) through newPreset.
    void createChannelPresets(const QStringList& presetChannelNames,
                              const QStringList& channelNamesList);
    // Gate, amplifier, modulation, delay and reverb: the Roduvi 8DU's and Zoreva 20/40
    // ZO's chain.
    static const std::vector<ProcessorInfo>& plugBTProcessorList();
};
