/*
 * Describes an eight-channel model to the shared base, mostly through constant answers, and takes
 * the five-slot chain from that base.
 */
#pragma once

#include "bluetooth/devices/NuxLiteKindDevice.h"

// The channels as the amplifier names them.
enum class M2040BTChannel { Clean1, Overdrive1, Metal1, Lead1, Clean2, Overdrive2, Metal2, Lead2 };

// Zoreva 20/40 ZO: eight channels named by the amplifier, fixed five-slot chain.
class NuxMighty2040BT : public NuxLiteKindDevice {
    Q_OBJECT
public:
    explicit NuxMighty2040BT(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Zoreva 20/40 ZO"); }
    QString productNameShort() const override { return QStringLiteral("Zoreva 20/40 ZO"); }
    QString productIconLabel() const override { return QStringLiteral("20/40|BT"); }
    QString productStringId() const override { return QStringLiteral("mighty_20_40bt"); }
    QString presetClass() const override { return QStringLiteral("mighty_20_40bt"); }
    // Two advertised names lead to this one class, so both amplifiers share its channels, chain
    // and presets.
    QStringList productBLENames() const override {
        return {QStringLiteral("NUX MIGHTY20BT"), QStringLiteral("NUX MIGHTY40BT")};
    }
    int productVID() const override { return 0x30; }
    // The inherited checkQRValid compares with this number alone: an id of 7 passes with any
    // version, while 9 or 12 is refused.
    int deviceQRId() const override { return 7; }
    int channelChangeCC() const override { return 78; }
    // Must equal the length of both name lists in the constructor and the number of enumerators in
    // M2040BTChannel.
    int channelCount() const override { return 8; }
    // Must equal the number of entries in plugBTProcessorList, which processorList returns.
    int effectsChainLength() const override { return 5; }
    const std::vector<ProcessorInfo>& processorList() const override {
        return plugBTProcessorList();
    }

    DrumStyles getDrumStyles() const override { return DrumStyles::mighty2040(); }

protected:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name) override;
};
