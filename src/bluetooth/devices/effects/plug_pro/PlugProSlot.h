#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace plug_pro {

// Slot facts of the Rodu Vod family: the slot's effect number and its on/off bit share
// the payload byte whose index is the slot's identifier (0x40 set = off), and one CC
// of the same number selects the effect and switches the slot. The five hotkey handles
// of a slot are consecutive in ControllerHandleId: off, on, toggle, prev, next.
template <class Base, int FxId, ControllerHandleId OffHandle>
class PlugProSlot : public Base {
public:
    using Base::Base;

    std::optional<int> nuxEffectTypeIndex() const override { return FxId; }
    std::optional<int> nuxEnableIndex() const override { return FxId; }
    int nuxEnableMask() const override { return 0x40; }
    bool nuxEnableInverted() const override { return true; }
    int midiCCEnableValue() const override { return FxId; }
    int midiCCSelectionValue() const override { return FxId; }
    std::optional<MidiControllerHandle> midiControlOff() const override { return handle(0); }
    std::optional<MidiControllerHandle> midiControlOn() const override { return handle(1); }
    std::optional<MidiControllerHandle> midiControlToggle() const override { return handle(2); }
    std::optional<MidiControllerHandle> midiControlPrev() const override { return handle(3); }
    std::optional<MidiControllerHandle> midiControlNext() const override { return handle(4); }

private:
    static std::optional<MidiControllerHandle> handle(int offset) {
        return Processor::slotHandle(
            static_cast<ControllerHandleId>(static_cast<int>(OffHandle) + offset));
    }
};

}  // namespace plug_pro
