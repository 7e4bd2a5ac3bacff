/*
 * Gives tests a small set of effect models whose numbers stay put, so that preset reading and
 * writing can be checked against known bytes. A slot base class holds what its effects share, the
 * byte positions and controller numbers, and each effect adds its own number and its parameters in
 * its constructor. Chorus, Flanger and Phaser therefore answer alike for everything but nuxIndex
 * and their parameters. The slots differ on purpose in how they carry the effect number and the
 * on/off state.
 */
#pragma once

#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/effects/Processor.h"

// Effect models of the fake family, declared the way the catalogs declare theirs.
namespace fake {

// Slot 1: a single amplifier with no effect-number and no enable byte.
class SingleAmp : public Amplifier {
public:
    SingleAmp() : Amplifier("Single Amp") {
        addParameter("Gain", "gain", ValueFormatters::percentage(), 3, 30, 50, true, "Gain",
                     ControllerHandleId::ampGain);
        addParameter("Master", "master", ValueFormatters::percentage(), 4, 31, 60, true);
    }
    int nuxIndex() const override { return 0; }
    int midiCCEnableValue() const override { return 0; }
    // There is just one amplifier and nothing to select, so -1 stands where the other slots give a
    // controller number.
    int midiCCSelectionValue() const override { return -1; }
    int defaultCab() const override { return 0; }
};

// Slot 2: effect number and inverted on/off bit share byte 10 (mask 0x40).
class ModSlot : public Processor {
public:
    using Processor::Processor;
    std::optional<int> nuxEffectTypeIndex() const override { return 10; }
    std::optional<int> nuxEnableIndex() const override { return 10; }
    // The bit lies above the small effect numbers in the same byte, so both fit: number 3 with the
    // bit set reads 0x43, and masking out 0x40 gives 3 again.
    int nuxEnableMask() const override { return 0x40; }
    // With the sense inverted, a set bit means off: 0x01 is effect 1 switched on, 0x41 the same
    // effect switched off.
    bool nuxEnableInverted() const override { return true; }
    int midiCCEnableValue() const override { return 10; }
    int midiCCSelectionValue() const override { return 10; }
    std::optional<MidiControllerHandle> midiControlToggle() const override {
        return slotHandle(ControllerHandleId::modToggle);
    }
};

class Chorus : public ModSlot {
public:
    Chorus() : ModSlot("Chorus") {
        addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 11, 40, 20);
        addParameter("Depth", "depth", ValueFormatters::decibelMPPro(), 12, 41, 0);
    }
    int nuxIndex() const override { return 0; }
};

class Flanger : public ModSlot {
public:
    Flanger() : ModSlot("Flanger") {
        // Passes the same 11 and 40 as the Rate of Chorus and differs in the last number, 30
        // against 20, so a test can tell which of the two was used.
        addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 11, 40, 30);
    }
    int nuxIndex() const override { return 1; }
};

class Phaser : public ModSlot {
public:
    Phaser() : ModSlot("Phaser", true, "Classics") {
        // Shares 12 and 41 with the Depth of Chorus but has another formatter, so what these
        // numbers mean depends on the effect selected.
        addParameter("Mode", "mode", ValueFormatters::scfMode(), 12, 41, 2);
    }
    // Skips 2, so the effect number is not the place in the slot's list: FakePreset keeps this
    // effect at position 2.
    int nuxIndex() const override { return 3; }
};

// Slot 3: effect number in byte 20, on/off in byte 21.
class DelaySlot : public Processor {
public:
    using Processor::Processor;
    std::optional<int> nuxEffectTypeIndex() const override { return 20; }
    std::optional<int> nuxEnableIndex() const override { return 21; }
    int midiCCEnableValue() const override { return 50; }
    int midiCCSelectionValue() const override { return 51; }
};

class EchoDelay : public DelaySlot {
public:
    EchoDelay() : DelaySlot("Echo") {
        // Only this Time names a controller handle; the one in TapeDelay has the same 22 and 52
        // without it.
        addParameter("Time", "time", ValueFormatters::tempo(), 22, 52, 40, false, "Time",
                     ControllerHandleId::delayTime);
        addParameter("Kind", "kind", ValueFormatters::touchWahFormatter(), 23, 53, 32);
    }
    int nuxIndex() const override { return 0; }
};

class TapeDelay : public DelaySlot {
public:
    TapeDelay() : DelaySlot("Tape") {
        addParameter("Time", "time", ValueFormatters::tempo(), 22, 52, 70);
    }
    int nuxIndex() const override { return 1; }
};

// Slot 4: an effect-number byte but no enable byte.
class ReverbSlot : public Processor {
public:
    using Processor::Processor;
    std::optional<int> nuxEffectTypeIndex() const override { return 30; }
    int midiCCEnableValue() const override { return 60; }
    int midiCCSelectionValue() const override { return 61; }
};

class Room : public ReverbSlot {
public:
    Room() : ReverbSlot("Room") {
        addParameter("Decay", "decay", ValueFormatters::percentage(), 31, 62, 25);
    }
    int nuxIndex() const override { return 0; }
};

class Hall : public ReverbSlot {
public:
    Hall() : ReverbSlot("Hall") {
        addParameter("Decay", "decay", ValueFormatters::percentage(), 31, 62, 75);
    }
    int nuxIndex() const override { return 1; }
};

}  // namespace fake
