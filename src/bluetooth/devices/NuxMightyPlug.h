/*
 * Declares a model whose answers partly depend on state: the firmware generation decides the QR
 * version and which texts are accepted, and the variant records which amplifier is connected. Both
 * have defaults until a version setter or onConnect replaces them. The remaining identity and
 * capability answers are constants, and the settings go through a record and a protocol object of
 * this model's own types.
 */
#pragma once

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMightyPlugConfiguration.h"

// A forward declaration is enough because the header only returns a reference to it; the source
// file includes the full type for the cast and the calls.
class PlugAirCommunication;

// The firmware generation of a Vorove Dadu or Roduze Vuz; it selects the first- or
// second-generation effect lists.
enum class PlugAirVersion { PlugAir15 = 0, PlugAir21 = 1 };
// Which of the two amplifiers is connected; chooses the channel colours.
enum class PlugAirVariant { MightyPlug, MightyAir };

// Vorove Dadu / Roduze Vuz: one model with two variants and two firmware generations.
class NuxMightyPlug : public NuxDevice {
    Q_OBJECT
public:
    explicit NuxMightyPlug(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Vorove Dadu/Air"); }
    QString productNameShort() const override { return QStringLiteral("Vorove Dadu/Air"); }
    QString productIconLabel() const override { return QStringLiteral("PLUG|-|AIR"); }
    QString productStringId() const override { return QStringLiteral("mighty_plug_air"); }
    QString presetClass() const override { return QStringLiteral("mighty_plug_air"); }
    QStringList productBLENames() const override;
    int productVID() const override { return 0x30; }
    // Gives 0 for PlugAir15 and 1 for PlugAir21, the same numbers that getProductNameVersion and
    // setFirmwareVersionByIndex take as an index.
    int productVersion() const override { return int(_version); }
    int firmwareVersionCount() const override { return 2; }
    QString getProductNameVersion(int index) const override;
    int deviceQRId() const override { return 11; }
    // Must stay within what checkQRValid accepts for the same generation: 0 for PlugAir15, and a
    // number above 0, here 2, for PlugAir21.
    int deviceQRVersion() const override { return _version == PlugAirVersion::PlugAir15 ? 0 : 2; }
    bool checkQRValid(int deviceId, int version) const override;
    int channelChangeCC() const override { return 49; }
    // Matches the loop from 1 to 7 in the constructor that names the channels.
    int channelCount() const override { return 7; }
    int effectsChainLength() const override { return 7; }
    // Indexes into processorList, counting from 0: Gate 0, EFX 1, Amp 2, then the cabinet at 3.
    int amplifierSlotIndex() const override { return 2; }
    int cabinetSlotIndex() const override { return 3; }
    const std::vector<ProcessorInfo>& processorList() const override;
    double drumsMaxTempo() const override { return 240.0; }
    const ValueFormatter* decibelFormatter() const override;

    bool masterVolumeEmulated() const override { return true; }
    bool batterySupported() const override { return true; }
    bool cabinetSupported() const override { return true; }
    bool cabinetRenameSupported() const override { return true; }
    bool reportsCurrentChannel() const override { return true; }
    bool activeChannelsOnDevice() const override { return false; }
    bool channelsNamedByDevice() const override { return false; }
    bool presetBoundToChannel() const override { return false; }

    // The cast is valid because the constructor hands the base a NuxMightyPlugConfiguration;
    // replacing that record with another type would break it.
    NuxMightyPlugConfiguration& plugConfig() {
        return static_cast<NuxMightyPlugConfiguration&>(config());
    }
    // The const form lets const readers such as btEq() reach the model's own fields.
    const NuxMightyPlugConfiguration& plugConfig() const {
        return static_cast<const NuxMightyPlugConfiguration&>(config());
    }
    DrumStyles getDrumStyles() const override { return DrumStyles::plugAir(); }
    // The preset gets an empty name and the current firmware generation.
    std::unique_ptr<Preset> getCustomPreset(int channel) override;
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::PlugAir; }

    PlugAirVersion version() const { return _version; }
    PlugAirVariant variant() const { return _variant; }
    // Above 20 is the second generation.
    void setFirmwareVersion(int number) override;
    // Takes 0 or 1; another index is logged and changes nothing.
    void setFirmwareVersionByIndex(int index) override;
    // Chooses the variant from the connected amplifier's advertised name, then the base.
    void onConnect() override;

    // Device settings: each stores the value in the configuration, then sends it.
    bool ecoMode() const { return config().ecoMode; }
    // Goes to the record's base part, where ecoMode() reads it back; the other setters below write
    // to the model's own part.
    void setEcoMode(bool on);
    int btEq() const { return plugConfig().btEq; }
    void setBtEq(int eq);
    void setUsbMode(int mode);
    void setUsbInputVol(int volume);
    void setUsbOutputVol(int volume);

protected:
    std::unique_ptr<DeviceCommunication> createCommunication() override;

private:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name);
    // Typed access to the protocol object, for the setters that need calls of this model's own.
    PlugAirCommunication& plugCommunication();
    // Both firmware setters end here, which keeps _version and the presets already made in step.
    void applyVersion(PlugAirVersion version);

    // Starts at the second generation, so presets made before a version is set use it. The
    // initialiser runs before the constructor body, whose preset factory reads this field.
    PlugAirVersion _version = PlugAirVersion::PlugAir21;
    // Written by onConnect alone, so it keeps its last value between connections.
    PlugAirVariant _variant = PlugAirVariant::MightyPlug;
};
