#pragma once

#include "bluetooth/devices/effects/SlotHandles.h"

namespace plug_pro {

// Slot facts of the Rodu Vod family: the slot's effect number and its on/off bit share
// the payload byte whose index is the slot's identifier (0x40 set = off), and one CC
// of the same number selects the effect and switches the slot. The five hotkey handles
// of a slot are consecutive in ControllerHandleId: off, on, toggle, prev, next.
template <class Base, int FxId, ControllerHandleId OffHandle>
class PlugProSlot : public SlotHandles<Base, OffHandle> {
public:
    using SlotHandles<Base, OffHandle>::SlotHandles;

    std::optional<int> nuxEffectTypeIndex() const override { return FxId; }
    std::optional<int> nuxEnableIndex() const override { return FxId; }
    int nuxEnableMask() const override { return 0x40; }
    bool nuxEnableInverted() const override { return true; }
    int midiCCEnableValue() const override { return FxId; }
    int midiCCSelectionValue() const override { return FxId; }
};

}  // namespace plug_pro
