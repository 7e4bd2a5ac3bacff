#include "bluetooth/devices/NuxMightyLite.h"

#include "bluetooth/devices/communication/LiteCommunication.h"
#include "bluetooth/devices/presets/MLitePreset.h"

NuxMightyLite::NuxMightyLite(NuxDeviceControl* control)
    : NuxDevice(control, std::make_unique<NuxDeviceConfiguration>()) {
    createPresets({"Clean", "Drive", "Dist"}, {"Clean", "Overdrive", "Distortion"},
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxMightyLite::processorList() const {
    static const std::vector<ProcessorInfo> list = {
        slotInfo("Gate", "Noise Gate", "gate", LiteFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("Amp", "Amplifier", "amp", LiteFXID::amp, 0xFF4CAF50, SlotGlyphs::amplifier),
        slotInfo("Mod", "Modulation", "mod", LiteFXID::mod, 0xFF4DD0E1, 0, "waves"),
        slotInfo("Ambience", "Ambience", "ambience", LiteFXID::ambience, 0xFFFF9800, 0, "blur_on"),
    };
    return list;
}

std::unique_ptr<Preset> NuxMightyLite::getCustomPreset(int channel) {
    return newPreset(channel, QString());
}

std::unique_ptr<Preset> NuxMightyLite::newPreset(int channel, const QString& name) {
    return std::make_unique<MLitePreset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMightyLite::createCommunication() {
    return std::make_unique<LiteCommunication>(*this, config());
}
