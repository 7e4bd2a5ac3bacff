/*
 * Describes a model to the generic device code through overridden answers: identity, channel and
 * chain sizes, and which features the amplifier handles itself. Generic code such as PresetMap
 * reads these answers instead of testing for a model, so changing one alters how presets are saved
 * and loaded. Tuner, drum tone and USB operations come from the PlugProControls base, which works
 * on the same configuration record. The firmware date, once reported, decides whether the tuner is
 * offered and which drum styles are listed.
 */
#pragma once

#include "bluetooth/devices/NuxPlugProConfiguration.h"
#include "bluetooth/devices/NuxReorderableDevice.h"
#include "bluetooth/devices/PlugProControls.h"

// The single firmware generation of the Dururo Zaza Dez and Voviva Dovir.
enum class PlugProVersion { PlugPro1 = 0 };

// Dururo Zaza Dez: reorderable chain, channel volume per preset, the Rodu Vod protocol.
class NuxMightyPlugPro : public NuxReorderableDevice, public PlugProControls {
    Q_OBJECT
public:
    explicit NuxMightyPlugPro(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Dururo Zaza Dez"); }
    QString productNameShort() const override { return QStringLiteral("Dururo Zaza Dez"); }
    QString productNameForQR() const override { return QStringLiteral("Dururo Zaza Dez/Space"); }
    QString productIconLabel() const override { return QStringLiteral("MP-3|-|SPACE"); }
    QString productStringId() const override { return QStringLiteral("mighty_plug_pro"); }
    // Saved presets carry this text as product_id, and PresetMap accepts only maps whose
    // product_id equals it; changing it would shut out presets already stored.
    QString presetClass() const override { return QStringLiteral("mighty_plug_pro"); }
    QStringList productBLENames() const override { return {QStringLiteral("DURURO ZAZA DEZ")}; }
    int productVID() const override { return 0x30; }
    int deviceQRId() const override { return 15; }
    int deviceQRVersion() const override { return 1; }
    // Accepts just the pair that deviceQRId and deviceQRVersion give, so the three must change
    // together: (15, 1) passes, (15, 0) does not.
    bool checkQRValid(int deviceId, int version) const override {
        return deviceId == 15 && version == 1;
    }
    int channelChangeCC() const override { return -1; }
    // Must match the number of presets the constructor creates. PresetMap refuses a channel
    // outside 0 to 6.
    int channelCount() const override { return 7; }
    // Slots run from 0 to 8 while the identifiers in the list run from 1 to 9, so a slot number
    // must not be used as an identifier.
    int effectsChainLength() const override { return 9; }
    const std::vector<ProcessorInfo>& processorList() const override;
    double drumsMaxTempo() const override { return 300.0; }
    const ValueFormatter* decibelFormatter() const override;

    // With false here, PresetMap::toJson writes the preset's own volume into the map.
    bool masterVolumeEmulated() const override { return false; }
    bool cabinetSupported() const override { return true; }
    bool reportsCurrentChannel() const override { return true; }
    bool activeChannelsOnDevice() const override { return true; }
    bool channelsNamedByDevice() const override { return false; }
    // Lets PresetMap::fromJson load into the current channel when its caller asks to keep it; true
    // would force the channel stored in the map.
    bool presetBoundToChannel() const override { return false; }

    // The unchecked cast holds because both constructors accept only this record type or one
    // derived from it.
    NuxPlugProConfiguration& proConfig() { return static_cast<NuxPlugProConfiguration&>(config()); }
    // The table of 75 styles while metronomeDrumStyles is set, else the 67.
    DrumStyles getDrumStyles() const override {
        return DrumStyles::categorised(_metronomeDrumStyles);
    }
    std::unique_ptr<Preset> getCustomPreset(int channel) override;
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::PlugPro; }

    PlugProVersion version() const { return _version; }
    // The argument is ignored, as there is a single generation to select.
    void setFirmwareVersion(int) override { _version = PlugProVersion::PlugPro1; }
    void setFirmwareVersionByIndex(int) override { _version = PlugProVersion::PlugPro1; }
    const QString& versionDate() const { return _versionDate; }
    bool metronomeDrumStyles() const { return _metronomeDrumStyles; }
    // The firmware date reported by the amplifier: eight digits, year first.
    void setVersionDate(const QString& date);
    // Lets code that knows just the generic device interface deliver the date.
    void setFirmwareDate(const QString& date) override { setVersionDate(date); }
    // The model is its own tuner, by way of PlugProControls.
    Tuner* tuner() override { return this; }

    // ---- Tuner: the operations are the shared controls'; these answers are the model's --
    // Only firmware from 2023 on has a tuner; false until the date has been reported.
    bool tunerAvailable() const override { return _versionDate > QLatin1String("20230101"); }
    int tunerStateCC() const override { return 11; }
    int tunerNoteCC() const override { return 12; }
    int tunerStringCC() const override { return 71; }
    int tunerPitchCC() const override { return 72; }

    void onDisconnect() override;

protected:
    // For derived models that need a larger record, as NuxMightySpace does.
    NuxMightyPlugPro(NuxDeviceHost* control, std::unique_ptr<NuxPlugProConfiguration> config);
    std::unique_ptr<DeviceCommunication> createCommunication() override;

private:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name);

    PlugProVersion _version = PlugProVersion::PlugPro1;
    QString _versionDate;
    // Starts true, so the longer style table is offered until a date is reported.
    bool _metronomeDrumStyles = true;
};
