#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace plug_air {

// Slot facts of the modulation slot, shared by both generations' lists. No model
// overrides getEquivalentEffect: each list holds its counterpart at the same position
// (Phaser/PH100, Chorus/CE1, Flanger/SCF, the rest shared).
class Modulation : public Processor {
public:
    using Processor::Processor;

    std::optional<int> nuxEffectTypeIndex() const override { return 20; }
    std::optional<int> nuxEnableIndex() const override { return 19; }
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

protected:
    // Knob places: payload bytes 21, 22, 23 with CCs 51, 52, 55.
    void addKnob(const char* name, const char* key, int place, double defaultValue,
                 ControllerHandleId handle);
};

// First generation: Phaser, Chorus, STChorus, Flanger, Vibe, Tremolo.
// Second generation: PH100, CE1, STChorus, SCF, Vibe, Tremolo.

class Phaser : public Modulation {
public:
    Phaser();
    int nuxIndex() const override { return 0; }
};

class Chorus : public Modulation {
public:
    Chorus();
    int nuxIndex() const override { return 1; }
};

class STChorus : public Modulation {
public:
    STChorus();
    int nuxIndex() const override { return 2; }
};

class Flanger : public Modulation {
public:
    Flanger();
    int nuxIndex() const override { return 3; }
};

class Vibe : public Modulation {
public:
    Vibe();
    int nuxIndex() const override { return 4; }
};

class Tremolo : public Modulation {
public:
    Tremolo();
    int nuxIndex() const override { return 5; }
};

class PH100 : public Modulation {
public:
    PH100();
    int nuxIndex() const override { return 0; }
};

class CE1 : public Modulation {
public:
    CE1();
    int nuxIndex() const override { return 1; }
};

class SCF : public Modulation {
public:
    SCF();
    int nuxIndex() const override { return 3; }
};

}  // namespace plug_air
