#pragma once

#include "bluetooth/devices/effects/Processor.h"

// Slot facts of the legacy kinds (Vorove Dadu/Air, Voveri Dedu ZU, Roduvi 8DU, Zoreva 20/40
// ZO): the effect number and the on/off state have payload bytes of their own, one CC
// switches the slot and another selects its effect, and the five hotkey handles of the slot
// are consecutive in ControllerHandleId: off, on, toggle, prev, next. Each slot kind states
// its numbers once, as the template's arguments.
template <int TypeByte, int EnableByte, int EnableCC, int SelectionCC, ControllerHandleId OffHandle>
class LegacySlot : public Processor {
public:
    using Processor::Processor;

    std::optional<int> nuxEffectTypeIndex() const override { return TypeByte; }
    std::optional<int> nuxEnableIndex() const override { return EnableByte; }
    int midiCCEnableValue() const override { return EnableCC; }
    int midiCCSelectionValue() const override { return SelectionCC; }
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
