/*
 * Declares the second-generation amplifiers as the mirror of Amps.h, with list position, default
 * cabinet and the counterpart's position in the version 0 list. The two directions are written out
 * separately and neither is derived from the other, so a change of order in one list means new
 * nuxIndex values there and new counterpartIn numbers in the other header. DualRect and Recto, for
 * example, name each other, while Starlift points to an amp that doesn't point back.
 */
#pragma once

#include "bluetooth/devices/effects/plug_air/PlugAirAmplifier.h"

namespace plug_air {

// Second-generation amplifiers (firmware 2.1), in list order; nuxIndex is the position.
// FiremanHBE keeps the default mapping: Fireman sits at the same position.

class JazzClean : public PlugAirAmplifier {
public:
    JazzClean();
    int nuxIndex() const override { return 0; }
    // 5 is JZ120IR, the cabinet that the counterpart JZ120 also has as its default.
    int defaultCab() const override { return 5; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 1 is JZ120, which maps back to 0.
        return counterpartIn(version, 0, 1);
    }
};

class DeluxeRvb : public PlugAirAmplifier {
public:
    DeluxeRvb();
    int nuxIndex() const override { return 1; }
    int defaultCab() const override { return 3; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 0, 2);
    }
};

class TwinRvbV2 : public PlugAirAmplifier {
public:
    TwinRvbV2();
    int nuxIndex() const override { return 2; }
    int defaultCab() const override { return 6; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 0 is TwinVerb, a valid position and not a sign that there is no counterpart.
        return counterpartIn(version, 0, 0);
    }
};

class ClassA30 : public PlugAirAmplifier {
public:
    ClassA30();
    int nuxIndex() const override { return 3; }
    int defaultCab() const override { return 1; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 4 is TopBoost. Position 3, this amp's own index, is Plexi in the first-generation list.
        return counterpartIn(version, 0, 4);
    }
};

class Brit800 : public PlugAirAmplifier {
public:
    Brit800();
    int nuxIndex() const override { return 4; }
    // 0 is V1960, the first cabinet; it doesn't mean that the amp has none.
    int defaultCab() const override { return 0; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 0, 5);
    }
};

class Plexi1987x50 : public PlugAirAmplifier {
public:
    Plexi1987x50();
    int nuxIndex() const override { return 5; }
    int defaultCab() const override { return 4; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 3 is Plexi, which answers with 5, so this pair survives a trip in both directions.
        return counterpartIn(version, 0, 3);
    }
};

class FiremanHBE : public PlugAirAmplifier {
public:
    FiremanHBE();
    int nuxIndex() const override { return 6; }
    int defaultCab() const override { return 7; }
};

class DualRect : public PlugAirAmplifier {
public:
    DualRect();
    int nuxIndex() const override { return 7; }
    int defaultCab() const override { return 7; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 8 is Recto, while DIEVH4v2 below names 7, because the first generation lists these two
        // the other way round.
        return counterpartIn(version, 0, 8);
    }
};

class DIEVH4v2 : public PlugAirAmplifier {
public:
    DIEVH4v2();
    int nuxIndex() const override { return 8; }
    int defaultCab() const override { return 4; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 0, 7);
    }
};

class AGLv2 : public PlugAirAmplifier {
public:
    AGLv2();
    int nuxIndex() const override { return 9; }
    int defaultCab() const override { return 8; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 12 is AGL, which maps back to 9, this amp's index.
        return counterpartIn(version, 0, 12);
    }
};

class Starlift : public PlugAirAmplifier {
public:
    Starlift();
    int nuxIndex() const override { return 10; }
    int defaultCab() const override { return 10; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // Shares position 12, AGL, with AGLv2. AGL maps to 9, so going from Starlift to version 0
        // and back ends at AGLv2.
        return counterpartIn(version, 0, 12);
    }
};

class MLDv2 : public PlugAirAmplifier {
public:
    MLDv2();
    int nuxIndex() const override { return 11; }
    int defaultCab() const override { return 11; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 0, 11);
    }
};

class Stagemanv2 : public PlugAirAmplifier {
public:
    Stagemanv2();
    int nuxIndex() const override { return 12; }
    int defaultCab() const override { return 14; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 10 is Stageman, not Optima at 9, although both of them map to this amp's position, 12.
        return counterpartIn(version, 0, 10);
    }
};

}  // namespace plug_air
