/*
 * Supplies the presets, slot chain and protocol object common to the two MkII models. The
 * constructor template stores the model's record first and then calls createChannelPresets; the
 * protocol object later receives that same record through config().
 */
#include "bluetooth/devices/NuxMightyMk2.h"

#include "bluetooth/devices/communication/LiteMk2Communication.h"
#include "bluetooth/devices/presets/MightyMk2Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"

void NuxMightyMk2::createChannelPresets() {
    // The digits serve as both preset and channel names, and their number must equal channelCount,
    // 7.
    const QStringList names = {"1", "2", "3", "4", "5", "6", "7"};
    createPresets(names, names,
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxMightyMk2::processorList() const {
    // The order is fixed by the header: amplifierSlotIndex 2 must land on AMP and cabinetSlotIndex
    // 3 on IR. Inserting a slot ahead of them means changing those answers and effectsChainLength
    // too.
    static const std::vector<ProcessorInfo> list = {
        slotInfo("GATE", "Noise Gate", "gate", LiteFXID::mk2Gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("EFX", "EFX", "efx", LiteFXID::mk2Efx, 0xFFFF9800, SlotGlyphs::efx),
        slotInfo("AMP", "Amplifier", "amp", LiteFXID::mk2Amp, 0xFFF44336, SlotGlyphs::amplifier),
        slotInfo("IR", "Cab", "cabinet", LiteFXID::mk2Cab, 0xFF29B6F6, SlotGlyphs::cabinet),
        slotInfo("MOD", "Modulation", "mod", LiteFXID::mk2Mod, 0xFF7E57C2, 0, "waves"),
        slotInfo("DLY", "Delay", "delay", LiteFXID::mk2Delay, 0xFF4DD0E1, 0, "blur_linear"),
        slotInfo("RVB", "Reverb", "reverb", LiteFXID::mk2Reverb, 0xFFCE93D8, 0, "blur_on"),
    };
    return list;
}

const ValueFormatter* NuxMightyMk2::decibelFormatter() const {
    return ValueFormatters::decibelMPPro();
}

std::unique_ptr<Preset> NuxMightyMk2::getCustomPreset(int channel) {
    // The empty name sets this preset apart from the channel presets, which carry their number.
    return newPreset(channel, QString());
}

// Not virtual, so both models get the same preset class and calling it during construction is well
// defined.
std::unique_ptr<Preset> NuxMightyMk2::newPreset(int channel, const QString& name) {
    return std::make_unique<MightyMk2Preset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMightyMk2::createCommunication() {
    return std::make_unique<LiteMk2Communication>(*this, config());
}
