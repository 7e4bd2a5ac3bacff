/*
 * Declares the first-generation amplifiers and ties each to its list position, its default cabinet
 * and its match in the other generation. The mappings written out here pass counterpartIn the
 * other list's version, 1, and a position in it, so those numbers must follow nuxIndex in Ampsv2.h
 * whenever that list changes. Two amps here can share one counterpart, so a trip to the other
 * generation and back need not end where it began. The knobs are added by the constructors in
 * Amps.cpp.
 */
#pragma once

#include "bluetooth/devices/effects/plug_air/PlugAirAmplifier.h"

namespace plug_air {

// First-generation amplifiers (firmware 1.5), in list order; nuxIndex is the position.
// Fireman keeps the default mapping: FiremanHBE sits at the same position.

class TwinVerb : public PlugAirAmplifier {
public:
    TwinVerb();
    int nuxIndex() const override { return 0; }
    // 6 is the index of TR212 in the CabinetMP2 list.
    int defaultCab() const override { return 6; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // Position 2 of the version 1 list is TwinRvbV2, which names position 0, this amp, in
        // return.
        return counterpartIn(version, 1, 2);
    }
};

class JZ120 : public PlugAirAmplifier {
public:
    JZ120();
    int nuxIndex() const override { return 1; }
    int defaultCab() const override { return 5; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 0 is JazzClean, the first entry of the second-generation list.
        return counterpartIn(version, 1, 0);
    }
};

class TweedDlx : public PlugAirAmplifier {
public:
    TweedDlx();
    int nuxIndex() const override { return 2; }
    int defaultCab() const override { return 3; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 1, 1);
    }
};

class Plexi : public PlugAirAmplifier {
public:
    Plexi();
    int nuxIndex() const override { return 3; }
    int defaultCab() const override { return 4; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 5 is Plexi1987x50, which maps back to 3, this amp's own index.
        return counterpartIn(version, 1, 5);
    }
};

class TopBoost : public PlugAirAmplifier {
public:
    TopBoost();
    int nuxIndex() const override { return 4; }
    int defaultCab() const override { return 1; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 3 is ClassA30. Keeping this amp's own index, 4, would give Brit800 instead, which is
        // Lead100's counterpart.
        return counterpartIn(version, 1, 3);
    }
};

class Lead100 : public PlugAirAmplifier {
public:
    Lead100();
    int nuxIndex() const override { return 5; }
    int defaultCab() const override { return 2; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 1, 4);
    }
};

class Fireman : public PlugAirAmplifier {
public:
    Fireman();
    int nuxIndex() const override { return 6; }
    int defaultCab() const override { return 7; }
};

class DIEVH4 : public PlugAirAmplifier {
public:
    DIEVH4();
    int nuxIndex() const override { return 7; }
    int defaultCab() const override { return 7; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 8 is DIEVH4v2, and Recto's 7 is DualRect: the pair changes places between the
        // generations.
        return counterpartIn(version, 1, 8);
    }
};

class Recto : public PlugAirAmplifier {
public:
    Recto();
    int nuxIndex() const override { return 8; }
    int defaultCab() const override { return 7; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 1, 7);
    }
};

class Optima : public PlugAirAmplifier {
public:
    Optima();
    int nuxIndex() const override { return 9; }
    int defaultCab() const override { return 14; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 12 is Stagemanv2, also the target of Stageman below. Stagemanv2 maps back to 10, so
        // going from Optima to version 1 and back ends at Stageman.
        return counterpartIn(version, 1, 12);
    }
};

class Stageman : public PlugAirAmplifier {
public:
    Stageman();
    int nuxIndex() const override { return 10; }
    int defaultCab() const override { return 14; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 1, 12);
    }
};

class MLD : public PlugAirAmplifier {
public:
    MLD();
    int nuxIndex() const override { return 11; }
    int defaultCab() const override { return 11; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return counterpartIn(version, 1, 11);
    }
};

class AGL : public PlugAirAmplifier {
public:
    AGL();
    int nuxIndex() const override { return 12; }
    int defaultCab() const override { return 8; }
    std::optional<int> getEquivalentEffect(int version) const override {
        // 9 is AGLv2. Both AGLv2 and Starlift name 12, this amp, as their first-generation
        // counterpart.
        return counterpartIn(version, 1, 9);
    }
};

}  // namespace plug_air
