#include "bluetooth/devices/NuxMighty2040BT.h"

#include "bluetooth/devices/communication/LiteCommunication.h"
#include "bluetooth/devices/presets/MXXBTPreset.h"

NuxMighty2040BT::NuxMighty2040BT(NuxDeviceControl* control)
    : NuxDevice(control, std::make_unique<NuxDeviceConfiguration>()) {
    createPresets(
        {"Clean 1", "Drive 1", "Metal 1", "Lead 1", "Clean 2", "Drive 2", "Metal 2", "Lead 2"},
        {"Clean1", "Overdrive1", "Metal1", "Lead1", "Clean2", "Overdrive2", "Metal2", "Lead2"},
        [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxMighty2040BT::processorList() const {
    static const std::vector<ProcessorInfo> list = {
        slotInfo("Gate", "Noise Gate", "gate", PlugBTFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("Amp", "Amplifier", "amp", PlugBTFXID::amp, 0xFF4CAF50, SlotGlyphs::amplifier),
        slotInfo("Mod", "Modulation", "mod", PlugBTFXID::mod, 0xFF4DD0E1, 0, "waves"),
        slotInfo("Delay", "Delay", "delay", PlugBTFXID::delay, 0xFF448AFF, 0, "blur_linear"),
        slotInfo("Reverb", "Reverb", "reverb", PlugBTFXID::reverb, 0xFFFF9800, 0, "blur_on"),
    };
    return list;
}

std::unique_ptr<Preset> NuxMighty2040BT::getCustomPreset(int channel) {
    return newPreset(channel, QString());
}

std::unique_ptr<Preset> NuxMighty2040BT::newPreset(int channel, const QString& name) {
    return std::make_unique<MXXBTPreset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMighty2040BT::createCommunication() {
    return std::make_unique<LiteCommunication>(*this, config());
}
