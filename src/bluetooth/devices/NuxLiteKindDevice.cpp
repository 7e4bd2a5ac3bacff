/*
 * Supplies what the models derived from this base share: the plain settings record, the creation
 * of presets, a five-slot chain and the protocol object. A model's constructor passes its channel
 * names to createChannelPresets, and both those presets and the custom ones come from the model's
 * own newPreset.
 */
#include "bluetooth/devices/NuxLiteKindDevice.h"

#include "bluetooth/devices/communication/LiteCommunication.h"
#include "bluetooth/devices/presets/Preset.h"

NuxLiteKindDevice::NuxLiteKindDevice(NuxDeviceHost* control)
    : NuxDevice(control, std::make_unique<NuxDeviceConfiguration>()) {}

void NuxLiteKindDevice::createChannelPresets(const QStringList& presetChannelNames,
                                             const QStringList& channelNamesList) {
    // The lambda defers to the virtual newPreset, which is still pure while this base is being
    // constructed, so the call belongs in the model's constructor.
    createPresets(presetChannelNames, channelNamesList,
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxLiteKindDevice::plugBTProcessorList() {
    // Built once on the first call and then shared, so the returned reference stays valid for the
    // rest of the program. Amp must stay at index 1, where amplifierSlotIndex points.
    static const std::vector<ProcessorInfo> list = {
        slotInfo("Gate", "Noise Gate", "gate", PlugBTFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("Amp", "Amplifier", "amp", PlugBTFXID::amp, 0xFF4CAF50, SlotGlyphs::amplifier),
        slotInfo("Mod", "Modulation", "mod", PlugBTFXID::mod, 0xFF4DD0E1, 0, "waves"),
        slotInfo("Delay", "Delay", "delay", PlugBTFXID::delay, 0xFF448AFF, 0, "blur_linear"),
        slotInfo("Reverb", "Reverb", "reverb", PlugBTFXID::reverb, 0xFFFF9800, 0, "blur_on"),
    };
    return list;
}

std::unique_ptr<Preset> NuxLiteKindDevice::getCustomPreset(int channel) {
    return newPreset(channel, QString());
}

std::unique_ptr<DeviceCommunication> NuxLiteKindDevice::createCommunication() {
    return std::make_unique<LiteCommunication>(*this, config());
}
