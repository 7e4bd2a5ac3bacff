/*
 * Declares six reverb models over one base that ties them to slot 8, with its on/off bit, effect
 * byte and CC. A model adds just its parameters, in its constructor, and the nuxIndex that tells
 * it apart from the other five; renumbering them means reordering PlugProCatalog::reverb() as
 * well.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The reverb slot (identifier 8).
class Reverb : public PlugProSlot<Processor, 8, ControllerHandleId::reverbOff> {
public:
    using PlugProSlot::PlugProSlot;
};

// The reverbs in list order; nuxIndex is the list position plus 1.

class RoomReverb : public Reverb {
public:
    RoomReverb();
    int nuxIndex() const override { return 1; }
};

class HallReverb : public Reverb {
public:
    HallReverb();
    int nuxIndex() const override { return 2; }
};

class PlateReverb : public Reverb {
public:
    PlateReverb();
    int nuxIndex() const override { return 3; }
};

class SpringReverb : public Reverb {
public:
    SpringReverb();
    int nuxIndex() const override { return 4; }
};

class ShimmerReverb : public Reverb {
public:
    ShimmerReverb();
    int nuxIndex() const override { return 5; }
};

class DampReverbPro : public Reverb {
public:
    DampReverbPro();
    int nuxIndex() const override { return 6; }
};

}  // namespace plug_pro
