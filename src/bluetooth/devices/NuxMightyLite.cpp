/*
 * Names the three channels of this model, lists its four-slot chain and makes its presets as
 * MLitePreset objects.
 */
#include "bluetooth/devices/NuxMightyLite.h"

#include "bluetooth/devices/presets/MLitePreset.h"

NuxMightyLite::NuxMightyLite(NuxDeviceHost* control) : NuxLiteKindDevice(control) {
    createChannelPresets({"Clean", "Drive", "Dist"}, {"Clean", "Overdrive", "Distortion"});
}

const std::vector<ProcessorInfo>& NuxMightyLite::processorList() const {
    // Slot order matters: Amp sits at index 1 to agree with the inherited amplifierSlotIndex, and
    // the number of entries must equal effectsChainLength, 4.
    static const std::vector<ProcessorInfo> list = {
        slotInfo("Gate", "Noise Gate", "gate", LiteFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("Amp", "Amplifier", "amp", LiteFXID::amp, 0xFF4CAF50, SlotGlyphs::amplifier),
        slotInfo("Mod", "Modulation", "mod", LiteFXID::mod, 0xFF4DD0E1, 0, "waves"),
        slotInfo("Ambience", "Ambience", "ambience", LiteFXID::ambience, 0xFFFF9800, 0, "blur_on"),
    };
    return list;
}

std::unique_ptr<Preset> NuxMightyLite::newPreset(int channel, const QString& name) {
    return std::make_unique<MLitePreset>(this, channel, name);
}
