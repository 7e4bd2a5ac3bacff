/*
 * Translates between effect identifiers and chain positions by asking the current preset, so the
 * answers change with the channel and with each reordering.
 */
#include "bluetooth/devices/NuxReorderableDevice.h"

#include "bluetooth/devices/presets/Preset.h"

// Empty when the key is unknown or there is no current preset.
std::optional<int> NuxReorderableDevice::getSlotByEffectKeyName(const QString& key) const {
    const ProcessorInfo* info = getProcessorInfoByKey(key);
    Preset* preset = currentPreset();
    if (!info || !preset) return std::nullopt;
    return preset->getSlotFromFXID(info->nuxFXID);
}

const ProcessorInfo* NuxReorderableDevice::getProcessorInfoByFXID(NuxFXID id) const {
    for (const ProcessorInfo& info : processorList())
        if (info.nuxFXID == id) return &info;
    return nullptr;
}

// If identifier 3 sits at position 2, chainPositionOf(3, 3) returns 2. The cabinet's fallback of 9
// lies beyond the last position, 8, so it matches no slot.
int NuxReorderableDevice::chainPositionOf(int fxid, int fallback) const {
    Preset* preset = currentPreset();
    if (!preset) return fallback;
    for (int pos = 0; pos < 9 && pos < effectsChainLength(); ++pos)
        if (preset->getFXIDFromSlot(pos) == NuxFXID(fxid)) return pos;
    return fallback;
}

int NuxReorderableDevice::amplifierSlotIndex() const {
    return chainPositionOf(3, 3);
}

int NuxReorderableDevice::cabinetSlotIndex() const {
    return chainPositionOf(9, 9);
}
