#pragma once

#include "bluetooth/devices/effects/Processor.h"

// The five hotkey handles of an effect slot, consecutive in ControllerHandleId from the
// slot's "off": off, on, toggle, prev, next. The slot templates of both protocol families
// build on it.
template <class Base, ControllerHandleId OffHandle>
class SlotHandles : public Base {
public:
    using Base::Base;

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
