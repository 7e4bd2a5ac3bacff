/*
 * Builds a seven-channel model whose presets, effect descriptors and protocol object share one
 * configuration record. The constructor hands that record to the device base and then binds the
 * shared controls to it, so a setter in the controls changes what the device holds. Presets come
 * from one factory method, both for the live channels and for detached scratch copies. The
 * reported firmware date selects the drum style table and is forgotten on disconnect.
 */
#include "bluetooth/devices/NuxMightyPlugPro.h"

#include "bluetooth/devices/communication/PlugProCommunication.h"
#include "bluetooth/devices/presets/PlugProPreset.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"

NuxMightyPlugPro::NuxMightyPlugPro(NuxDeviceHost* control)
    : NuxMightyPlugPro(control, std::make_unique<NuxPlugProConfiguration>()) {}

// The order of the bases matters: the device base takes ownership of the record first, and only
// then can the controls bind references to it. The parameter is empty after the move and hides the
// method of the same name, hence this->config().
NuxMightyPlugPro::NuxMightyPlugPro(NuxDeviceHost* control,
                                   std::unique_ptr<NuxPlugProConfiguration> config)
    : NuxReorderableDevice(control, std::move(config)),
      PlugProControls(*this, static_cast<NuxPlugProConfiguration&>(this->config())) {
    QStringList presetNames, channelNamesList;
    for (int i = 1; i <= 7; ++i) {
        presetNames << QString::number(i);
        channelNamesList << QStringLiteral("Channel %1").arg(i);
    }
    // While a derived model is under construction, virtual calls made from this body still reach
    // this class's versions, not the derived ones.
    createPresets(presetNames, channelNamesList,
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

// The list is static because lookups hand out pointers to its entries, which must stay valid.
// PlugProFXID::wah has no entry, so looking up identifier 0 gives nullptr.
const std::vector<ProcessorInfo>& NuxMightyPlugPro::processorList() const {
    // In identifier order, which is not the default chain order.
    static const std::vector<ProcessorInfo> list = {
        slotInfo("COMP", "Comp", "comp", PlugProFXID::comp, 0xFFCDDC39, SlotGlyphs::compressor),
        slotInfo("EFX", "EFX", "efx", PlugProFXID::efx, 0xFFFF9800, SlotGlyphs::efx),
        slotInfo("AMP", "Amplifier", "amp", PlugProFXID::amp, 0xFFF44336, SlotGlyphs::amplifier),
        slotInfo("EQ", "EQ", "eq", PlugProFXID::eq, 0xFFE0E0E0, SlotGlyphs::eq),
        slotInfo("GATE", "Noise Gate", "gate", PlugProFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("MOD", "Modulation", "mod", PlugProFXID::mod, 0xFF7E57C2, 0, "waves"),
        slotInfo("DLY", "Delay", "delay", PlugProFXID::delay, 0xFF4DD0E1, 0, "blur_linear"),
        slotInfo("RVB", "Reverb", "reverb", PlugProFXID::reverb, 0xFFCE93D8, 0, "blur_on"),
        slotInfo("IR", "Cab", "cabinet", PlugProFXID::cab, 0xFF29B6F6, SlotGlyphs::cabinet),
    };
    return list;
}

const ValueFormatter* NuxMightyPlugPro::decibelFormatter() const {
    return ValueFormatters::decibelMPPro();
}

// Text comparison follows calendar order because the date has eight digits, year first. The bound
// itself is excluded: "20240101" gives false, "20240102" gives true.
void NuxMightyPlugPro::setVersionDate(const QString& date) {
    _versionDate = date;
    _metronomeDrumStyles = date > QLatin1String("20240101");
}

void NuxMightyPlugPro::onDisconnect() {
    _versionDate.clear();
    NuxReorderableDevice::onDisconnect();
}

// The caller owns the result, which is not one of the live channels; PresetMap::fromJson fills one
// for a QR text without touching them.
std::unique_ptr<Preset> NuxMightyPlugPro::getCustomPreset(int channel) {
    auto preset = newPreset(channel, QString());
    preset->setFirmwareVersion(0);
    return preset;
}

std::unique_ptr<Preset> NuxMightyPlugPro::newPreset(int channel, const QString& name) {
    return std::make_unique<PlugProPreset>(this, channel, name);
}

// PlugProControls and PlugProLooper downcast the model's communication to this type without a
// check, so an override must return a PlugProCommunication or a class derived from it.
std::unique_ptr<DeviceCommunication> NuxMightyPlugPro::createCommunication() {
    return std::make_unique<PlugProCommunication>(*this, config());
}
