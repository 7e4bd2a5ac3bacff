/*
 * Describes a gate slot that packs its effect number and its state into one byte, for
 * Processor::getNuxPayload to write and the hotkey handles to address. It answers off, on and
 * toggle but leaves prev and next at the empty default.
 */
#pragma once

#include "bluetooth/devices/effects/Processor.h"

// The gate of the newer amplifiers: effect number and inverted on/off bit share
// payload byte 5 and CC 5.
class NoiseGatePro : public Processor {
public:
    NoiseGatePro();
    int nuxIndex() const override { return 1; }
    std::optional<int> nuxEffectTypeIndex() const override { return 5; }
    std::optional<int> nuxEnableIndex() const override { return 5; }
    // The mask lies above the effect number, so both fit in byte 5: 0x01 when on, 0x41 when off.
    int nuxEnableMask() const override { return 0x40; }
    bool nuxEnableInverted() const override { return true; }
    int midiCCEnableValue() const override { return 5; }
    int midiCCSelectionValue() const override { return 5; }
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
