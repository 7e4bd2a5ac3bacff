#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace mighty_8bt {

// The modulation slot: effect number in byte 14, on/off in byte 13 (any low bit set = on).
class Modulation : public Processor {
public:
    using Processor::Processor;

    std::optional<int> nuxEffectTypeIndex() const override { return 14; }
    std::optional<int> nuxEnableIndex() const override { return 13; }
    int midiCCEnableValue() const override { return 56; }
    int midiCCSelectionValue() const override { return 58; }
    std::optional<MidiControllerHandle> midiControlToggle() const override {
        return slotHandle(ControllerHandleId::modToggle);
    }
    std::optional<MidiControllerHandle> midiControlPrev() const override {
        return slotHandle(ControllerHandleId::modPrev);
    }
    std::optional<MidiControllerHandle> midiControlNext() const override {
        return slotHandle(ControllerHandleId::modNext);
    }
    std::optional<MidiControllerHandle> midiControlOn() const override {
        return slotHandle(ControllerHandleId::modOn);
    }
    std::optional<MidiControllerHandle> midiControlOff() const override {
        return slotHandle(ControllerHandleId::modOff);
    }
};

}  // namespace mighty_8bt
