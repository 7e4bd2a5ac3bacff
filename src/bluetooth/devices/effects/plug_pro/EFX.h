/*
 * Declares the base class of the EFX slot and its fourteen pedals. A pedal consists of the knobs
 * its constructor registers plus a fixed number from nuxIndex; identifier and on/off handle come
 * from the shared base. The numbers run from 1 to 14 without a gap.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The EFX slot (identifier 2): drive, boost, fuzz and wah pedals. The Lite MkII
// variants extend this base too.
class EFXPro : public PlugProSlot<Processor, 2, ControllerHandleId::efxOff> {
public:
    using PlugProSlot::PlugProSlot;
};

// The EFX models in list order; nuxIndex is the list position plus 1.

class DistortionPlus : public EFXPro {
public:
    DistortionPlus();
    // The constant belongs to the class, so a derived variant inherits it unless it overrides
    // nuxIndex itself.
    int nuxIndex() const override { return 1; }
};

class RCBoost : public EFXPro {
public:
    RCBoost();
    int nuxIndex() const override { return 2; }
};

class ACBoost : public EFXPro {
public:
    ACBoost();
    int nuxIndex() const override { return 3; }
};

class DistOne : public EFXPro {
public:
    DistOne();
    int nuxIndex() const override { return 4; }
};

class TSDrive : public EFXPro {
public:
    TSDrive();
    int nuxIndex() const override { return 5; }
};

class BluesDrive : public EFXPro {
public:
    BluesDrive();
    int nuxIndex() const override { return 6; }
};

class MorningDrive : public EFXPro {
public:
    MorningDrive();
    int nuxIndex() const override { return 7; }
};

class EatDist : public EFXPro {
public:
    EatDist();
    int nuxIndex() const override { return 8; }
};

class RedDirt : public EFXPro {
public:
    RedDirt();
    int nuxIndex() const override { return 9; }
};

class Crunch : public EFXPro {
public:
    Crunch();
    int nuxIndex() const override { return 10; }
};

class MuffFuzz : public EFXPro {
public:
    MuffFuzz();
    int nuxIndex() const override { return 11; }
};

class Katana : public EFXPro {
public:
    Katana();
    int nuxIndex() const override { return 12; }
};

class STSinger : public EFXPro {
public:
    STSinger();
    int nuxIndex() const override { return 13; }
};

class TouchWahPro : public EFXPro {
public:
    TouchWahPro();
    // Last number in use; a pedal added at the end would take 15, and inserting one earlier would
    // shift the numbers after it.
    int nuxIndex() const override { return 14; }
};

}  // namespace plug_pro
