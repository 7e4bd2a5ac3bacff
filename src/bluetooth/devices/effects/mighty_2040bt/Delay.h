#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace mighty_2040bt {

// The delay slot: effect number in byte 16, on/off in byte 15.
class Delay : public Processor {
public:
    using Processor::Processor;

    std::optional<int> nuxEffectTypeIndex() const override { return 16; }
    std::optional<int> nuxEnableIndex() const override { return 15; }
    int midiCCEnableValue() const override { return 28; }
    int midiCCSelectionValue() const override { return 88; }
    std::optional<MidiControllerHandle> midiControlToggle() const override {
        return slotHandle(ControllerHandleId::delayToggle);
    }
    std::optional<MidiControllerHandle> midiControlPrev() const override {
        return slotHandle(ControllerHandleId::delayPrev);
    }
    std::optional<MidiControllerHandle> midiControlNext() const override {
        return slotHandle(ControllerHandleId::delayNext);
    }
    std::optional<MidiControllerHandle> midiControlOn() const override {
        return slotHandle(ControllerHandleId::delayOn);
    }
    std::optional<MidiControllerHandle> midiControlOff() const override {
        return slotHandle(ControllerHandleId::delayOff);
    }
};

}  // namespace mighty_2040bt
