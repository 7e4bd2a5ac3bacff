/*
 * Runs one model that covers two amplifiers and two firmware generations. The generation is kept
 * in _version and copied into the presets, both when they are made and when it changes, while the
 * variant is chosen at each connection. A settings change is written to the configuration record
 * first and then sent through the PlugAirCommunication object.
 */
#include "bluetooth/devices/NuxMightyPlug.h"

#include "bluetooth/devices/NuxDeviceHost.h"
#include "bluetooth/devices/communication/PlugAirCommunication.h"
#include "bluetooth/devices/presets/PlugAirPreset.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"
#include "utilities/DebugPrint.h"

NuxMightyPlug::NuxMightyPlug(NuxDeviceHost* control)
    : NuxDevice(control, std::make_unique<NuxMightyPlugConfiguration>()) {
    QStringList presetNames, channelNamesList;
    // Counts from 1 because these are display names: channel 0 gets "1" and "Channel 1", channel 6
    // gets "7" and "Channel 7".
    for (int i = 1; i <= 7; ++i) {
        presetNames << QString::number(i);
        channelNamesList << QStringLiteral("Channel %1").arg(i);
    }
    createPresets(presetNames, channelNamesList, [this](int ch, const QString& name) {
        auto preset = newPreset(ch, name);
        // _version is read when the preset is made, so a new preset starts with the generation
        // then in force; applyVersion updates the ones already made.
        preset->setFirmwareVersion(int(_version));
        return preset;
    });
}

QStringList NuxMightyPlug::productBLENames() const {
    // Order matters: onConnect takes the entry at index 1 as the mark of the MightyAir variant.
    return {QStringLiteral("NUX VOROVE DADU"), QStringLiteral("NUX RODUZE VUZ"),
            QStringLiteral("NUX NGA-10W")};
}

QString NuxMightyPlug::getProductNameVersion(int index) const {
    // An index other than 0 gives the v2.x name, whereas setFirmwareVersionByIndex accepts only 0
    // and 1.
    return index == 0 ? QStringLiteral("Vorove Dadu/Air v1.x")
                      : QStringLiteral("Vorove Dadu/Air v2.x");
}

bool NuxMightyPlug::checkQRValid(int deviceId, int version) const {
    // Two device ids are accepted, though deviceQRId reports only 11.
    if (deviceId != 11 && deviceId != 6) return false;
    // The generations do not share texts. With PlugAir15 only version 0 passes; with PlugAir21
    // versions 1 and 2 both pass and 0 is refused.
    return _version == PlugAirVersion::PlugAir15 ? version == 0 : version > 0;
}

const std::vector<ProcessorInfo>& NuxMightyPlug::processorList() const {
    // Amp at index 2 and IR at index 3 must agree with amplifierSlotIndex and cabinetSlotIndex,
    // and the seven entries with effectsChainLength.
    static const std::vector<ProcessorInfo> list = {
        slotInfo("Gate", "Noise Gate", "gate", PlugAirFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("EFX", "EFX", "efx", PlugAirFXID::efx, 0xFFB388FF, SlotGlyphs::efx),
        slotInfo("Amp", "Amplifier", "amp", PlugAirFXID::amp, 0xFF4CAF50, SlotGlyphs::amplifier),
        slotInfo("IR", "Cabinet", "cabinet", PlugAirFXID::cab, 0xFF2196F3, SlotGlyphs::cabinet),
        slotInfo("Mod", "Modulation", "mod", PlugAirFXID::mod, 0xFF4DD0E1, 0, "waves"),
        slotInfo("Delay", "Delay", "delay", PlugAirFXID::delay, 0xFF448AFF, 0, "blur_linear"),
        slotInfo("Reverb", "Reverb", "reverb", PlugAirFXID::reverb, 0xFFFF9800, 0, "blur_on"),
    };
    return list;
}

const ValueFormatter* NuxMightyPlug::decibelFormatter() const {
    return ValueFormatters::decibelMP2();
}

void NuxMightyPlug::applyVersion(PlugAirVersion version) {
    _version = version;
    // Existing presets hold their own copy of the generation, so each must be told; otherwise they
    // would disagree with version().
    for (Preset* preset : presetsMade()) preset->setFirmwareVersion(int(version));
}

void NuxMightyPlug::setFirmwareVersion(int number) {
    // The boundary is exclusive: 20 still gives PlugAir15, 21 gives PlugAir21.
    applyVersion(number > 20 ? PlugAirVersion::PlugAir21 : PlugAirVersion::PlugAir15);
}

void NuxMightyPlug::setFirmwareVersionByIndex(int index) {
    if (index != 0 && index != 1) {
        debugPrint(QStringLiteral("Unknown Vorove Dadu/Air version: %1").arg(index));
        // Leaves the current generation and the presets as they were.
        return;
    }
    applyVersion(index == 0 ? PlugAirVersion::PlugAir15 : PlugAirVersion::PlugAir21);
}

void NuxMightyPlug::onConnect() {
    // Without a host the name is empty, and the variant falls back to MightyPlug.
    const QString name = host() ? host()->connectedDeviceName() : QString();
    // A substring match, so extra text around the advertised name does no harm, but letter case
    // must agree. The variant is chosen anew here, so one from an earlier connection does not
    // linger.
    _variant = !name.isEmpty() && name.contains(productBLENames().at(1))
                   ? PlugAirVariant::MightyAir
                   : PlugAirVariant::MightyPlug;
    // Called last so that the base's connection work already sees the new variant.
    NuxDevice::onConnect();
}

std::unique_ptr<Preset> NuxMightyPlug::getCustomPreset(int channel) {
    auto preset = newPreset(channel, QString());
    // This path bypasses the factory given to createPresets, so the generation has to be set here
    // as well.
    preset->setFirmwareVersion(int(_version));
    return preset;
}

std::unique_ptr<Preset> NuxMightyPlug::newPreset(int channel, const QString& name) {
    return std::make_unique<PlugAirPreset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMightyPlug::createCommunication() {
    return std::make_unique<PlugAirCommunication>(*this, config());
}

PlugAirCommunication& NuxMightyPlug::plugCommunication() {
    // The cast relies on createCommunication making a PlugAirCommunication; changing the type
    // there breaks it.
    return static_cast<PlugAirCommunication&>(communication());
}

void NuxMightyPlug::setEcoMode(bool on) {
    // ecoMode is a field of the base record, so no cast to the model's own configuration is
    // needed.
    config().ecoMode = on;
    plugCommunication().setEcoMode(on);
}

void NuxMightyPlug::setBtEq(int eq) {
    // Stored before sending, so btEq() already returns the new value while the send runs.
    plugConfig().btEq = eq;
    plugCommunication().setBTEq(eq);
}

void NuxMightyPlug::setUsbMode(int mode) {
    plugConfig().usbMode = mode;
    plugCommunication().setUsbAudioMode(mode);
}

void NuxMightyPlug::setUsbInputVol(int volume) {
    plugConfig().usbInputVolume = volume;
    plugCommunication().setUsbInputVolume(volume);
}

void NuxMightyPlug::setUsbOutputVol(int volume) {
    plugConfig().usbOutputVolume = volume;
    plugCommunication().setUsbOutputVolume(volume);
}
