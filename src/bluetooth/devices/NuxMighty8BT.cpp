#include "bluetooth/devices/NuxMighty8BT.h"

#include "bluetooth/devices/communication/LiteCommunication.h"
#include "bluetooth/devices/presets/M8BTPreset.h"

NuxMighty8BT::NuxMighty8BT(NuxDeviceControl* control)
    : NuxDevice(control, std::make_unique<NuxDeviceConfiguration>()) {
    createPresets({"Clean", "Drive", "Dist"}, {"Clean", "Overdrive", "Distortion"},
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxMighty8BT::processorList() const {
    static const std::vector<ProcessorInfo> list = {
        slotInfo("Gate", "Noise Gate", "gate", PlugBTFXID::gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("Amp", "Amplifier", "amp", PlugBTFXID::amp, 0xFF4CAF50, SlotGlyphs::amplifier),
        slotInfo("Mod", "Modulation", "mod", PlugBTFXID::mod, 0xFF4DD0E1, 0, "waves"),
        slotInfo("Delay", "Delay", "delay", PlugBTFXID::delay, 0xFF448AFF, 0, "blur_linear"),
        slotInfo("Reverb", "Reverb", "reverb", PlugBTFXID::reverb, 0xFFFF9800, 0, "blur_on"),
    };
    return list;
}

std::unique_ptr<Preset> NuxMighty8BT::getCustomPreset(int channel) {
    return newPreset(channel, QString());
}

std::unique_ptr<Preset> NuxMighty8BT::newPreset(int channel, const QString& name) {
    return std::make_unique<M8BTPreset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMighty8BT::createCommunication() {
    return std::make_unique<LiteCommunication>(*this, config());
}
