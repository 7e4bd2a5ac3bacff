#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace plug_air {

// Slot facts of the EFX slot, shared by both generations' lists.
class EFX : public LegacySlot<4, 3, 84, 12, ControllerHandleId::efxOff> {
public:
    using LegacySlot::LegacySlot;

protected:
    // The three knob places of the slot, each with its payload byte and CC.
    enum class Knob { First, Second, Third };

    // A percentage knob with its hotkey (the label follows from the hotkey id).
    void addKnob(const char* name, const char* key, Knob knob, double defaultValue,
                 ControllerHandleId handle);
    // A switch on a knob place: no hotkey.
    void addSwitch(const char* name, const char* key, Knob knob, const ValueFormatter* formatter,
                   double defaultValue);
};

// First-generation EFX (firmware 1.5), in list order; nuxIndex is the position. The
// classes without their own getEquivalentEffect sit at the same position in both lists
// (PhaserEFX and RedDist face PH100EFX and RedDirt there).

class TouchWah : public EFX {
public:
    TouchWah();
    int nuxIndex() const override { return 0; }
};

class UniVibe : public EFX {
public:
    UniVibe();
    int nuxIndex() const override { return 1; }
};

class TremoloEFX : public EFX {
public:
    TremoloEFX();
    int nuxIndex() const override { return 2; }
};

class PhaserEFX : public EFX {
public:
    PhaserEFX();
    int nuxIndex() const override { return 3; }
};

class Boost : public EFX {
public:
    Boost();
    int nuxIndex() const override { return 4; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 1 ? 6 : 4;
    }
};

class TSDrive : public EFX {
public:
    TSDrive();
    int nuxIndex() const override { return 5; }
};

// No second-generation counterpart.
class BassTS : public EFX {
public:
    BassTS();
    int nuxIndex() const override { return 6; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 1 ? std::nullopt : std::optional<int>(6);
    }
};

class ThreeBandEQ : public EFX {
public:
    ThreeBandEQ();
    int nuxIndex() const override { return 7; }
};

class Muff : public EFX {
public:
    Muff();
    int nuxIndex() const override { return 8; }
};

class Crunch : public EFX {
public:
    Crunch();
    int nuxIndex() const override { return 9; }
};

class RedDist : public EFX {
public:
    RedDist();
    int nuxIndex() const override { return 10; }
};

class MorningDrive : public EFX {
public:
    MorningDrive();
    int nuxIndex() const override { return 11; }
};

class DistOne : public EFX {
public:
    DistOne();
    int nuxIndex() const override { return 12; }
};

}  // namespace plug_air
