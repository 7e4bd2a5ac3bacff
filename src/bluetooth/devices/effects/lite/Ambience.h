#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace lite {

// The combined delay and reverb slot. The delays are numbered 0 to 3 and the reverbs
// 10 to 13, so a model's number is not its list position. It answers the reverb slot
// hotkeys.
class Ambience : public Processor {
public:
    using Processor::Processor;

    std::optional<int> nuxEffectTypeIndex() const override { return 19; }
    std::optional<int> nuxEnableIndex() const override { return 18; }
    int midiCCEnableValue() const override { return 57; }
    int midiCCSelectionValue() const override { return 61; }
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

}  // namespace lite
