/*
 * Describes a three-channel model to the shared base, mostly through constant answers, with the
 * same five-slot chain as the eight-channel model.
 */
#pragma once

#include "bluetooth/devices/NuxLiteKindDevice.h"

// The channels as the amplifier names them.
enum class M8BTChannel { Clean, Overdrive, Distortion };

// Roduvi 8DU: three channels named by the amplifier, fixed five-slot chain.
class NuxMighty8BT : public NuxLiteKindDevice {
    Q_OBJECT
public:
    explicit NuxMighty8BT(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Mighty 8 BT"); }
    QString productNameShort() const override { return QStringLiteral("Mighty 8 BT"); }
    QString productIconLabel() const override { return QStringLiteral("8 BT"); }
    QString productStringId() const override { return QStringLiteral("mighty_8bt"); }
    QString presetClass() const override { return QStringLiteral("mighty_8bt"); }
    QStringList productBLENames() const override { return {QStringLiteral("NUX MIGHTY8BT")}; }
    int productVID() const override { return 0x30; }
    // The inherited checkQRValid accepts only this id, so texts made for the other models on the
    // same base, 7 and 9, are refused.
    int deviceQRId() const override { return 12; }
    int channelChangeCC() const override { return 75; }
    // Must equal the length of both name lists in the constructor and the number of enumerators in
    // M8BTChannel.
    int channelCount() const override { return 3; }
    // One more than the Lite model, since delay and reverb are separate slots here instead of one
    // ambience slot.
    int effectsChainLength() const override { return 5; }
    const std::vector<ProcessorInfo>& processorList() const override {
        return plugBTProcessorList();
    }

    DrumStyles getDrumStyles() const override { return DrumStyles::liteAnd8BT(); }

protected:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name) override;
};
