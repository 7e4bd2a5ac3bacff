/*
 * Holds the state of a four-slot preset in a FixedSlots member, with delays and reverbs sharing
 * the last slot, so that one of them is selected at a time. The amplifier slot stays on and shows
 * the channel's colour. Because the reverbs' device numbers differ from their list positions, the
 * shared slot is searched by number, while the other slots use the base lookup.
 */
#include "bluetooth/devices/presets/MLitePreset.h"

#include "bluetooth/devices/effects/NoiseGate2Param.h"
#include "bluetooth/devices/effects/lite/AmpClean.h"
#include "bluetooth/devices/effects/lite/Chorus.h"
#include "bluetooth/devices/effects/lite/Delay1.h"
#include "bluetooth/devices/effects/lite/Delay2.h"
#include "bluetooth/devices/effects/lite/Delay3.h"
#include "bluetooth/devices/effects/lite/Delay4.h"
#include "bluetooth/devices/effects/lite/HallReverb.h"
#include "bluetooth/devices/effects/lite/Phaser.h"
#include "bluetooth/devices/effects/lite/PlateReverb.h"
#include "bluetooth/devices/effects/lite/RoomReverb.h"
#include "bluetooth/devices/effects/lite/SpringReverb.h"
#include "bluetooth/devices/effects/lite/Tremolo.h"
#include "bluetooth/devices/effects/lite/Vibe.h"

namespace {
constexpr int kAmpSlot = 1;
// The list at this position holds four delays at 0 to 3, then four reverbs at 4 to 7.
constexpr int kAmbienceSlot = 3;
}  // namespace

MLitePreset::MLitePreset(NuxDevice* device, int channel, QString channelName)
    : Preset(device, channel, std::move(channelName)) {
    _slots = FixedSlots({
        {make<NoiseGate2Param>()},
        {make<lite::AmpClean>()},
        {make<lite::Phaser>(), make<lite::Chorus>(), make<lite::Tremolo>(), make<lite::Vibe>()},
        {make<lite::Delay1>(), make<lite::Delay2>(), make<lite::Delay3>(), make<lite::Delay4>(),
         make<lite::RoomReverb>(), make<lite::HallReverb>(), make<lite::PlateReverb>(),
         make<lite::SpringReverb>()},
    });
}

const std::vector<Processor*>& MLitePreset::getEffectsForSlot(int slot) const {
    return _slots.effects(slot);
}

int MLitePreset::getSelectedEffectForSlot(int slot) const {
    return _slots.selected(slot);
}

bool MLitePreset::slotEnabled(int slot) const {
    return slot == kAmpSlot || _slots.enabled(slot);
}

bool MLitePreset::slotSwitchable(int slot) const {
    return slot != kAmpSlot;
}

QColor MLitePreset::effectColor(int slot) const {
    return slot == kAmpSlot ? channelColor() : Preset::effectColor(slot);
}

int MLitePreset::getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const {
    // The FXID is compared with a slot position, so this relies on the two numberings agreeing for
    // this preset.
    if (fxid.toInt() == kAmbienceSlot) {
        // The reverbs are numbered 10 to 13, so the position has to be searched.
        const std::vector<Processor*>& effects = _slots.effects(kAmbienceSlot);
        // Number 10 used directly as a position would run past the eight entries; the search finds
        // it among positions 4 to 7.
        for (size_t i = 0; i < effects.size(); ++i)
            if (effects[i]->nuxIndex() == nuxIndex) return static_cast<int>(i);
    }
    // Also reached when no entry of the shared slot carries the number.
    return Preset::getEffectArrayIndexFromNuxIndex(fxid, nuxIndex);
}

std::vector<Processor*> MLitePreset::amplifierList() const {
    return _slots.effects(kAmpSlot);
}

void MLitePreset::storeSelectedEffectForSlot(int slot, int index) {
    _slots.setSelected(slot, index);
}

void MLitePreset::storeSlotEnabled(int slot, bool enabled) {
    // slotEnabled() would hide a stored off for the amplifier, so none is stored.
    if (slot != kAmpSlot) _slots.setEnabled(slot, enabled);
}
