/*
 * Declares the base class of the modulation slot and its fourteen models. What sets a model apart
 * is the knobs its constructor registers and the constant it returns from nuxIndex, while the slot
 * identifier and on/off handle come from the base. The numbers run from 1 to 14 without a gap.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The modulation slot (identifier 6). The Lite MkII variants extend these models.
class Modulation : public PlugProSlot<Processor, 6, ControllerHandleId::modOff> {
public:
    using PlugProSlot::PlugProSlot;
};

// The modulation models in list order; nuxIndex is the list position plus 1.

class ModCE1 : public Modulation {
public:
    ModCE1();
    // Being virtual, the number can be read through a Modulation pointer without knowing the
    // model.
    int nuxIndex() const override { return 1; }
};

class ModCE2 : public Modulation {
public:
    ModCE2();
    int nuxIndex() const override { return 2; }
};

class STChorusPro : public Modulation {
public:
    STChorusPro();
    int nuxIndex() const override { return 3; }
};

class Vibrato : public Modulation {
public:
    Vibrato();
    int nuxIndex() const override { return 4; }
};

class Detune : public Modulation {
public:
    Detune();
    int nuxIndex() const override { return 5; }
};

class FlangerPro : public Modulation {
public:
    FlangerPro();
    int nuxIndex() const override { return 6; }
};

class Phase90 : public Modulation {
public:
    Phase90();
    // Phase 90 is 7 and Phase 100 is 8; the numbers follow the list, not the figures in the names.
    int nuxIndex() const override { return 7; }
};

class Phase100 : public Modulation {
public:
    Phase100();
    int nuxIndex() const override { return 8; }
};

class SCFPro : public Modulation {
public:
    SCFPro();
    int nuxIndex() const override { return 9; }
};

class VibePro : public Modulation {
public:
    VibePro();
    int nuxIndex() const override { return 10; }
};

class TremoloPro : public Modulation {
public:
    TremoloPro();
    int nuxIndex() const override { return 11; }
};

class Rotary : public Modulation {
public:
    Rotary();
    int nuxIndex() const override { return 12; }
};

class SCH1Pro : public Modulation {
public:
    SCH1Pro();
    int nuxIndex() const override { return 13; }
};

class MonoOctave : public Modulation {
public:
    MonoOctave();
    // Last number in use, so a model appended to the list would take 15.
    int nuxIndex() const override { return 14; }
};

}  // namespace plug_pro
