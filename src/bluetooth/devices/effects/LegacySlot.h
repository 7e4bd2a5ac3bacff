#pragma once

#include "bluetooth/devices/effects/SlotHandles.h"

// Slot facts of the legacy kinds (Vorove Dadu/Air, Voveri Dedu ZU, Roduvi 8DU, Zoreva 20/40
// ZO): the effect number and the on/off state have payload bytes of their own, one CC
// switches the slot and another selects its effect, and the five hotkey handles of the slot
// are consecutive in ControllerHandleId: off, on, toggle, prev, next. Each slot kind states
// its numbers once, as the template's arguments.
template <int TypeByte, int EnableByte, int EnableCC, int SelectionCC, ControllerHandleId OffHandle>
class LegacySlot : public SlotHandles<Processor, OffHandle> {
public:
    using SlotHandles<Processor, OffHandle>::SlotHandles;

    std::optional<int> nuxEffectTypeIndex() const override { return TypeByte; }
    std::optional<int> nuxEnableIndex() const override { return EnableByte; }
    int midiCCEnableValue() const override { return EnableCC; }
    int midiCCSelectionValue() const override { return SelectionCC; }
};

// The gate slot of the legacy kinds: no effect-number byte, on/off in payload byte 0 and
// on CC 22, and only the off, on and toggle hotkeys.
class LegacyGateSlot : public Processor {
public:
    using Processor::Processor;

    int nuxIndex() const override { return 0; }
    std::optional<int> nuxEnableIndex() const override { return 0; }
    int midiCCEnableValue() const override { return 22; }
    int midiCCSelectionValue() const override { return 0; }
    std::optional<MidiControllerHandle> midiControlToggle() const override {
        return slotHandle(ControllerHandleId::gateToggle);
    }
    std::optional<MidiControllerHandle> midiControlOn() const override {
        return slotHandle(ControllerHandleId::gateOn);
    }
    std::optional<MidiControllerHandle> midiControlOff() const override {
        return slotHandle(ControllerHandleId::gateOff);
    }
};
