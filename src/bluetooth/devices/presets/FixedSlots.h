#pragma once

#include <vector>

#include "bluetooth/devices/effects/Processor.h"

// The per-slot state of a preset kind whose slots cannot be moved: each slot's effect
// list, its selected position and its on/off flag. Reads of an unknown slot answer an
// empty list, position 0 and off; writes to one, and positions outside a slot's list,
// are ignored, so the selected position is always valid.
class FixedSlots {
public:
    FixedSlots() = default;
    explicit FixedSlots(std::vector<std::vector<Processor*>> lists);

    int count() const { return static_cast<int>(_lists.size()); }
    const std::vector<Processor*>& effects(int slot) const;
    int selected(int slot) const;
    void setSelected(int slot, int index);
    bool enabled(int slot) const;
    void setEnabled(int slot, bool enabled);

private:
    bool has(int slot) const { return slot >= 0 && slot < count(); }

    std::vector<std::vector<Processor*>> _lists;
    std::vector<int> _selected;
    std::vector<bool> _enabled;
};
