#pragma once

#include "bluetooth/devices/NuxDevice.h"

// The channels as the amplifier names them.
enum class M8BTChannel { Clean, Overdrive, Distortion };

// Roduvi 8DU: three channels named by the amplifier, fixed five-slot chain.
class NuxMighty8BT : public NuxDevice {
    Q_OBJECT
public:
    explicit NuxMighty8BT(NuxDeviceControl* control);

    QString productName() const override { return QStringLiteral("NUX Mighty 8 BT"); }
    QString productNameShort() const override { return QStringLiteral("Mighty 8 BT"); }
    QString productIconLabel() const override { return QStringLiteral("8 BT"); }
    QString productStringId() const override { return QStringLiteral("mighty_8bt"); }
    QString presetClass() const override { return QStringLiteral("mighty_8bt"); }
    QStringList productBLENames() const override { return {QStringLiteral("NUX MIGHTY8BT")}; }
    int productVID() const override { return 0x30; }
    int deviceQRId() const override { return 12; }
    int deviceQRVersion() const override { return 1; }
    bool checkQRValid(int deviceId, int) const override { return deviceId == 12; }
    int channelChangeCC() const override { return 75; }
    int channelCount() const override { return 3; }
    int effectsChainLength() const override { return 5; }
    // Without a cabinet slot, slot 0 (the single-model gate) stands in for it.
    int amplifierSlotIndex() const override { return 1; }
    int cabinetSlotIndex() const override { return 0; }
    const std::vector<ProcessorInfo>& processorList() const override;
    double drumsMaxTempo() const override { return 240.0; }

    bool masterVolumeEmulated() const override { return true; }
    bool cabinetSupported() const override { return false; }
    bool reportsCurrentChannel() const override { return false; }
    bool activeChannelsOnDevice() const override { return false; }
    bool channelsNamedByDevice() const override { return true; }
    bool presetBoundToChannel() const override { return true; }

    DrumStyles getDrumStyles() const override { return DrumStyles::liteAnd8BT(); }
    std::unique_ptr<Preset> getCustomPreset(int channel) override;

protected:
    std::unique_ptr<DeviceCommunication> createCommunication() override;

private:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name);
};
