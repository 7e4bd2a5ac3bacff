#pragma once

#include "bluetooth/devices/NuxDevice.h"

// The channels as the amplifier names them.
enum class MLiteChannel { Clean, Overdrive, Distortion };

// Voveri Dedu ZU: three channels named by the amplifier, gate, amp, modulation and ambience.
class NuxMightyLite : public NuxDevice {
    Q_OBJECT
public:
    explicit NuxMightyLite(NuxDeviceControl* control);

    QString productName() const override { return QStringLiteral("NUX Voveri Dedu ZU"); }
    QString productNameShort() const override { return QStringLiteral("Mighty Lite"); }
    QString productIconLabel() const override { return QStringLiteral("LITE"); }
    QString productStringId() const override { return QStringLiteral("mighty_lite"); }
    QString presetClass() const override { return QStringLiteral("mighty_lite"); }
    QStringList productBLENames() const override {
        return {QStringLiteral("NUX MIGHTY LITE"), QStringLiteral("AirBorne GO"),
                QStringLiteral("GUO AN")};
    }
    int productVID() const override { return 0x40; }
    int deviceQRId() const override { return 9; }
    int deviceQRVersion() const override { return 1; }
    bool checkQRValid(int deviceId, int) const override { return deviceId == 9; }
    int channelChangeCC() const override { return 75; }
    int channelCount() const override { return 3; }
    int effectsChainLength() const override { return 4; }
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
