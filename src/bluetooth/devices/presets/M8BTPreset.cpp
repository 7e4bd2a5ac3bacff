/*
 * Builds a five-slot preset and forwards slot reads and writes to a FixedSlots member that the
 * constructor fills. The amplifier slot is the exception: it reads as on, refuses to be switched
 * and takes the channel's colour. The store methods change the stored state and send nothing
 * themselves.
 */
#include "bluetooth/devices/presets/M8BTPreset.h"

#include "bluetooth/devices/effects/NoiseGate2Param.h"
#include "bluetooth/devices/effects/mighty_8bt/AmpClean.h"
#include "bluetooth/devices/effects/mighty_8bt/Chorus.h"
#include "bluetooth/devices/effects/mighty_8bt/Delay1.h"
#include "bluetooth/devices/effects/mighty_8bt/Delay2.h"
#include "bluetooth/devices/effects/mighty_8bt/Delay3.h"
#include "bluetooth/devices/effects/mighty_8bt/Delay4.h"
#include "bluetooth/devices/effects/mighty_8bt/HallReverb.h"
#include "bluetooth/devices/effects/mighty_8bt/Phaser.h"
#include "bluetooth/devices/effects/mighty_8bt/PlateReverb.h"
#include "bluetooth/devices/effects/mighty_8bt/RoomReverb.h"
#include "bluetooth/devices/effects/mighty_8bt/SpringReverb.h"
#include "bluetooth/devices/effects/mighty_8bt/Tremolo.h"
#include "bluetooth/devices/effects/mighty_8bt/Vibe.h"

namespace {
// A position in the list built by the constructor, so it has to change with the order of the slots
// there.
constexpr int kAmpSlot = 1;
}  // namespace

M8BTPreset::M8BTPreset(NuxDevice* device, int channel, QString channelName)
    : Preset(device, channel, std::move(channelName)) {
    // The order inside a slot matters too: an effect's place in its list is the index that
    // setSelected() stores.
    _slots = FixedSlots({
        {make<NoiseGate2Param>()},
        {make<mighty_8bt::AmpClean>()},
        {make<mighty_8bt::Phaser>(), make<mighty_8bt::Chorus>(), make<mighty_8bt::Tremolo>(),
         make<mighty_8bt::Vibe>()},
        {make<mighty_8bt::Delay1>(), make<mighty_8bt::Delay2>(), make<mighty_8bt::Delay3>(),
         make<mighty_8bt::Delay4>()},
        {make<mighty_8bt::RoomReverb>(), make<mighty_8bt::HallReverb>(),
         make<mighty_8bt::PlateReverb>(), make<mighty_8bt::SpringReverb>()},
    });
}

const std::vector<Processor*>& M8BTPreset::getEffectsForSlot(int slot) const {
    return _slots.effects(slot);
}

int M8BTPreset::getSelectedEffectForSlot(int slot) const {
    return _slots.selected(slot);
}

bool M8BTPreset::slotEnabled(int slot) const {
    // Tested before the stored flag, so the amplifier reads as on whatever the flag holds; an
    // unknown slot reads as off.
    return slot == kAmpSlot || _slots.enabled(slot);
}

bool M8BTPreset::slotSwitchable(int slot) const {
    return slot != kAmpSlot;
}

QColor M8BTPreset::effectColor(int slot) const {
    return slot == kAmpSlot ? channelColor() : Preset::effectColor(slot);
}

std::vector<Processor*> M8BTPreset::amplifierList() const {
    return _slots.effects(kAmpSlot);
}

void M8BTPreset::storeSelectedEffectForSlot(int slot, int index) {
    _slots.setSelected(slot, index);
}

void M8BTPreset::storeSlotEnabled(int slot, bool enabled) {
    // A request to switch the amplifier is dropped here, which leaves its flag at the initial
    // true.
    if (slot != kAmpSlot) _slots.setEnabled(slot, enabled);
}
