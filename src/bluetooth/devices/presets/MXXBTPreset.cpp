/*
 * Lays out five slots and answers the preset's slot queries from a FixedSlots member. Range checks
 * on slots and indexes are left to that member, so the methods here add just the amplifier's
 * special treatment: reported as on, not switchable, drawn in the channel's colour.
 */
#include "bluetooth/devices/presets/MXXBTPreset.h"

#include "bluetooth/devices/effects/NoiseGate1Param.h"
#include "bluetooth/devices/effects/mighty_2040bt/Amp1.h"
#include "bluetooth/devices/effects/mighty_2040bt/AnalogDelay.h"
#include "bluetooth/devices/effects/mighty_2040bt/Chorus.h"
#include "bluetooth/devices/effects/mighty_2040bt/DigitalDelay.h"
#include "bluetooth/devices/effects/mighty_2040bt/HallReverb.h"
#include "bluetooth/devices/effects/mighty_2040bt/ModulationDelay.h"
#include "bluetooth/devices/effects/mighty_2040bt/Phaser.h"
#include "bluetooth/devices/effects/mighty_2040bt/PlateReverb.h"
#include "bluetooth/devices/effects/mighty_2040bt/SpringReverb.h"
#include "bluetooth/devices/effects/mighty_2040bt/Tremolo.h"

namespace {
// The on/off, colour and amplifier-list methods all depend on this matching the amplifier's place
// in the constructor's list.
constexpr int kAmpSlot = 1;
}  // namespace

MXXBTPreset::MXXBTPreset(NuxDevice* device, int channel, QString channelName)
    : Preset(device, channel, std::move(channelName)) {
    // Until this assignment the member has no slots; afterwards it has five, at positions 0 to 4.
    _slots = FixedSlots({
        {make<NoiseGate1Param>()},
        {make<mighty_2040bt::Amp1>()},
        {make<mighty_2040bt::Phaser>(), make<mighty_2040bt::Chorus>(),
         make<mighty_2040bt::Tremolo>()},
        {make<mighty_2040bt::AnalogDelay>(), make<mighty_2040bt::ModulationDelay>(),
         make<mighty_2040bt::DigitalDelay>()},
        {make<mighty_2040bt::HallReverb>(), make<mighty_2040bt::PlateReverb>(),
         make<mighty_2040bt::SpringReverb>()},
    });
}

const std::vector<Processor*>& MXXBTPreset::getEffectsForSlot(int slot) const {
    return _slots.effects(slot);
}

int MXXBTPreset::getSelectedEffectForSlot(int slot) const {
    return _slots.selected(slot);
}

bool MXXBTPreset::slotEnabled(int slot) const {
    return slot == kAmpSlot || _slots.enabled(slot);
}

bool MXXBTPreset::slotSwitchable(int slot) const {
    return slot != kAmpSlot;
}

QColor MXXBTPreset::effectColor(int slot) const {
    return slot == kAmpSlot ? channelColor() : Preset::effectColor(slot);
}

std::vector<Processor*> MXXBTPreset::amplifierList() const {
    // Returns a copy of the pointer list; the effects themselves are the ones in the slot.
    return _slots.effects(kAmpSlot);
}

void MXXBTPreset::storeSelectedEffectForSlot(int slot, int index) {
    // An index past the list, such as 3 for the three modulation effects, leaves the selection as
    // it was.
    _slots.setSelected(slot, index);
}

void MXXBTPreset::storeSlotEnabled(int slot, bool enabled) {
    if (slot != kAmpSlot) _slots.setEnabled(slot, enabled);
}
