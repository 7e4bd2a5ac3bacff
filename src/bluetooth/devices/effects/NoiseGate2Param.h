#pragma once

#include "bluetooth/devices/effects/Processor.h"

// The two-knob gate of the Plug/Air, Lite and 8BT: no effect-number byte, on/off in
// payload byte 0.
class NoiseGate2Param : public Processor {
public:
    NoiseGate2Param();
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
