/*
 * Keeps slot state in three vectors sized together from the lists, so one range test on the slot
 * covers them all.
 */
#include "bluetooth/devices/presets/FixedSlots.h"

// The sizes are read from _lists because lists has been moved from by then; _lists must stay
// declared first.
FixedSlots::FixedSlots(std::vector<std::vector<Processor*>> lists)
    : _lists(std::move(lists)), _selected(_lists.size(), 0), _enabled(_lists.size(), true) {}

const std::vector<Processor*>& FixedSlots::effects(int slot) const {
    // A static list lets a refused slot still return a reference that outlives the call.
    static const std::vector<Processor*> none;
    return has(slot) ? _lists[slot] : none;
}

int FixedSlots::selected(int slot) const {
    return has(slot) ? _selected[slot] : 0;
}

void FixedSlots::setSelected(int slot, int index) {
    if (!has(slot) || index < 0 || index >= static_cast<int>(_lists[slot].size())) return;
    _selected[slot] = index;
}

bool FixedSlots::enabled(int slot) const {
    return has(slot) && _enabled[slot];
}

void FixedSlots::setEnabled(int slot, bool enabled) {
    if (has(slot)) _enabled[slot] = enabled;
}
