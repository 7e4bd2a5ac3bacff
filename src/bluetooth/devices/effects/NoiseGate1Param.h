#pragma once

#include "bluetooth/devices/effects/Processor.h"

// The one-knob gate of the 20/40 BT: no effect-number byte, on/off in payload byte 0.
// NoiseGate2Param adds the sustain knob.
class NoiseGate1Param : public Processor {
public:
    NoiseGate1Param();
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
