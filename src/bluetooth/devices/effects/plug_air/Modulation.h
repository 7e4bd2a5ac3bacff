#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace plug_air {

// Slot facts of the modulation slot, shared by both generations' lists. No model
// overrides getEquivalentEffect: each list holds its counterpart at the same position
// (Phaser/PH100, Chorus/CE1, Flanger/SCF, the rest shared).
class Modulation : public LegacySlot<20, 19, 56, 58, ControllerHandleId::modOff> {
public:
    using LegacySlot::LegacySlot;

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
