/*
 * Describes a three-channel model to the shared base, mostly through constant answers, but brings
 * its own shorter chain.
 */
#pragma once

#include "bluetooth/devices/NuxLiteKindDevice.h"

// The channels as the amplifier names them.
enum class MLiteChannel { Clean, Overdrive, Distortion };

// Voveri Dedu ZU: three channels named by the amplifier, gate, amp, modulation and ambience.
class NuxMightyLite : public NuxLiteKindDevice {
    Q_OBJECT
public:
    explicit NuxMightyLite(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Voveri Dedu ZU"); }
    QString productNameShort() const override { return QStringLiteral("Mighty Lite"); }
    QString productIconLabel() const override { return QStringLiteral("LITE"); }
    QString productStringId() const override { return QStringLiteral("mighty_lite"); }
    QString presetClass() const override { return QStringLiteral("mighty_lite"); }
    // Three different advertised names lead to this same class, with one set of channels and
    // presets.
    QStringList productBLENames() const override {
        return {QStringLiteral("NUX MIGHTY LITE"), QStringLiteral("AirBorne GO"),
                QStringLiteral("GUO AN")};
    }
    int productVID() const override { return 0x40; }
    // The inherited checkQRValid compares with this number and ignores the version, so a text with
    // id 9 passes and one with id 12 does not.
    int deviceQRId() const override { return 9; }
    int channelChangeCC() const override { return 75; }
    // Must equal the length of both name lists in the constructor and the number of enumerators in
    // MLiteChannel.
    int channelCount() const override { return 3; }
    int effectsChainLength() const override { return 4; }
    // Overridden with a list of its own because the base's plugBTProcessorList has five slots,
    // against the four reported above.
    const std::vector<ProcessorInfo>& processorList() const override;

    DrumStyles getDrumStyles() const override { return DrumStyles::liteAnd8BT(); }

protected:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name) override;
};
