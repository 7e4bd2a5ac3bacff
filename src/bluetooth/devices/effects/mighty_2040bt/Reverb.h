#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace mighty_2040bt {

// The reverb slot: effect number in byte 21, on/off in byte 20. The mix sits in byte 24,
// not 23.
class Reverb : public Processor {
public:
    using Processor::Processor;

    std::optional<int> nuxEffectTypeIndex() const override { return 21; }
    std::optional<int> nuxEnableIndex() const override { return 20; }
    int midiCCEnableValue() const override { return 36; }
    int midiCCSelectionValue() const override { return 37; }
    std::optional<MidiControllerHandle> midiControlToggle() const override {
        return slotHandle(ControllerHandleId::reverbToggle);
    }
    std::optional<MidiControllerHandle> midiControlPrev() const override {
        return slotHandle(ControllerHandleId::reverbPrev);
    }
    std::optional<MidiControllerHandle> midiControlNext() const override {
        return slotHandle(ControllerHandleId::reverbNext);
    }
    std::optional<MidiControllerHandle> midiControlOn() const override {
        return slotHandle(ControllerHandleId::reverbOn);
    }
    std::optional<MidiControllerHandle> midiControlOff() const override {
        return slotHandle(ControllerHandleId::reverbOff);
    }
};

}  // namespace mighty_2040bt
