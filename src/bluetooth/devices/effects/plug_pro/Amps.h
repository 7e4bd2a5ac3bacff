/*
 * Declares one class per amplifier model, each with a constructor for its knobs and two fixed
 * numbers. nuxIndex numbers the model within the amplifier slot, and defaultCab refers to the
 * separate numbering of the cabinet slot, so the two must not be mixed up. The amplifier numbers
 * run from 1 to 29 without a gap or a repeat. The cabinet numbers follow no such order, and some
 * models share one. All of them are below 35, where the user cabinets of UserCab start, so a
 * default never lands on a user slot.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProAmplifier.h"

namespace plug_pro {

// The amplifiers in list order; nuxIndex is the list position plus 1, defaultCab the
// nuxIndex of the matching cabinet.

class JazzClean : public PlugProAmplifier {
public:
    // The numbering starts at 1, while the modulation and reverb models of plug_air start at 0, so
    // an index cannot be carried over between the families unchanged.
    JazzClean();
    int nuxIndex() const override { return 1; }
    int defaultCab() const override { return 1; }
};

class DeluxeRvb : public PlugProAmplifier {
public:
    DeluxeRvb();
    int nuxIndex() const override { return 2; }
    int defaultCab() const override { return 2; }
};

// The cabinet number jumps to 17 here and returns to 2 at Tweedy, so a default cabinet cannot be
// worked out from nuxIndex.
class BassMate : public PlugProAmplifier {
public:
    BassMate();
    int nuxIndex() const override { return 3; }
    int defaultCab() const override { return 17; }
};

// Shares cabinet 2 with DeluxeRvb, so a cabinet number does not lead back to a single amplifier.
class Tweedy : public PlugProAmplifier {
public:
    Tweedy();
    int nuxIndex() const override { return 4; }
    int defaultCab() const override { return 2; }
};

class TwinRvb : public PlugProAmplifier {
public:
    TwinRvb();
    int nuxIndex() const override { return 5; }
    int defaultCab() const override { return 3; }
};

class HiWire : public PlugProAmplifier {
public:
    HiWire();
    int nuxIndex() const override { return 6; }
    int defaultCab() const override { return 4; }
};

class CaliCrunch : public PlugProAmplifier {
public:
    CaliCrunch();
    int nuxIndex() const override { return 7; }
    int defaultCab() const override { return 5; }
};

class ClassA15 : public PlugProAmplifier {
public:
    ClassA15();
    int nuxIndex() const override { return 8; }
    int defaultCab() const override { return 6; }
};

// Cabinet 18 differs from the 6 of ClassA15, although both models have the same knobs.
class ClassA30 : public PlugProAmplifier {
public:
    ClassA30();
    int nuxIndex() const override { return 9; }
    int defaultCab() const override { return 18; }
};

class Plexi100 : public PlugProAmplifier {
public:
    Plexi100();
    int nuxIndex() const override { return 10; }
    int defaultCab() const override { return 7; }
};

// Same cabinet as Plexi100; BritBlues, at index 22, uses 7 as well.
class Plexi45 : public PlugProAmplifier {
public:
    Plexi45();
    int nuxIndex() const override { return 11; }
    int defaultCab() const override { return 7; }
};

// From here to DIEVH4 the cabinet number is nuxIndex minus 3, for example 12 and 9. This holds for
// these six models only: VibroKing breaks it with 18 and 24.
class Brit800 : public PlugProAmplifier {
public:
    Brit800();
    int nuxIndex() const override { return 12; }
    int defaultCab() const override { return 9; }
};

class Pl1987x50 : public PlugProAmplifier {
public:
    Pl1987x50();
    int nuxIndex() const override { return 13; }
    int defaultCab() const override { return 10; }
};

class Slo100 : public PlugProAmplifier {
public:
    Slo100();
    int nuxIndex() const override { return 14; }
    int defaultCab() const override { return 11; }
};

class FiremanHBE : public PlugProAmplifier {
public:
    FiremanHBE();
    int nuxIndex() const override { return 15; }
    int defaultCab() const override { return 12; }
};

class DualRect : public PlugProAmplifier {
public:
    DualRect();
    int nuxIndex() const override { return 16; }
    int defaultCab() const override { return 13; }
};

class DIEVH4 : public PlugProAmplifier {
public:
    DIEVH4();
    int nuxIndex() const override { return 17; }
    int defaultCab() const override { return 14; }
};

class VibroKing : public PlugProAmplifier {
public:
    VibroKing();
    int nuxIndex() const override { return 18; }
    int defaultCab() const override { return 24; }
};

class Budda : public PlugProAmplifier {
public:
    Budda();
    int nuxIndex() const override { return 19; }
    int defaultCab() const override { return 21; }
};

class MrZ38 : public PlugProAmplifier {
public:
    MrZ38();
    int nuxIndex() const override { return 20; }
    int defaultCab() const override { return 22; }
};

class SuperRvb : public PlugProAmplifier {
public:
    SuperRvb();
    int nuxIndex() const override { return 21; }
    int defaultCab() const override { return 23; }
};

class BritBlues : public PlugProAmplifier {
public:
    BritBlues();
    int nuxIndex() const override { return 22; }
    int defaultCab() const override { return 7; }
};

class MatchD30 : public PlugProAmplifier {
public:
    MatchD30();
    int nuxIndex() const override { return 23; }
    int defaultCab() const override { return 15; }
};

// Returns to cabinet 9, the one Brit800 uses.
class Brit2000 : public PlugProAmplifier {
public:
    Brit2000();
    int nuxIndex() const override { return 24; }
    int defaultCab() const override { return 9; }
};

class UberHiGain : public PlugProAmplifier {
public:
    UberHiGain();
    int nuxIndex() const override { return 25; }
    int defaultCab() const override { return 16; }
};

// plug_air has a class of this name too, as it does for JazzClean, MLD and several others; the
// namespace alone keeps them apart, so qualify the name where both families are in view.
class AGL : public PlugProAmplifier {
public:
    AGL();
    int nuxIndex() const override { return 26; }
    int defaultCab() const override { return 25; }
};

class MLD : public PlugProAmplifier {
public:
    MLD();
    int nuxIndex() const override { return 27; }
    int defaultCab() const override { return 31; }
};

class OptimaAir : public PlugProAmplifier {
public:
    OptimaAir();
    int nuxIndex() const override { return 28; }
    int defaultCab() const override { return 33; }
};

// Holds the highest numbers of both kinds: amplifier 29 and cabinet 34, the last value before the
// user slots. A model appended after it would take index 30.
class Stageman : public PlugProAmplifier {
public:
    Stageman();
    int nuxIndex() const override { return 29; }
    int defaultCab() const override { return 34; }
};

}  // namespace plug_pro
