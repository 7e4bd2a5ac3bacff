#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace plug_air {

// Slot facts of the reverb slot, shared by both generations' lists. The reverbs share
// CCs by role (decay 86, mix 87, tone/damping 34) but not payload bytes: the mix sits
// on byte 33 in the first generation's room, hall, plate and shimmer, on 32 elsewhere.
class Reverb : public LegacySlot<30, 29, 36, 37, ControllerHandleId::reverbOff> {
public:
    using LegacySlot::LegacySlot;

protected:
    void addDecay(double defaultValue);
    void addMix(int payloadIndex, double defaultValue);
    void addTone(const char* name, const char* key, int payloadIndex, double defaultValue);
};

// First generation: RoomReverb, HallReverb, PlateReverb, SpringReverb, ShimmerReverb.
// Second generation: RoomReverbv2, HallReverbv2, PlateReverbv2, SpringReverb.

class RoomReverb : public Reverb {
public:
    RoomReverb();
    int nuxIndex() const override { return 0; }
};

class HallReverb : public Reverb {
public:
    HallReverb();
    int nuxIndex() const override { return 1; }
};

class PlateReverb : public Reverb {
public:
    PlateReverb();
    int nuxIndex() const override { return 2; }
};

class SpringReverb : public Reverb {
public:
    SpringReverb();
    int nuxIndex() const override { return 3; }
};

// Not in the shorter second-generation list: it maps onto the spring reverb.
class ShimmerReverb : public Reverb {
public:
    ShimmerReverb();
    int nuxIndex() const override { return 4; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 1 ? 3 : 4;
    }
};

class RoomReverbv2 : public Reverb {
public:
    RoomReverbv2();
    int nuxIndex() const override { return 0; }
};

class HallReverbv2 : public Reverb {
public:
    HallReverbv2();
    int nuxIndex() const override { return 1; }
};

class PlateReverbv2 : public Reverb {
public:
    PlateReverbv2();
    int nuxIndex() const override { return 2; }
};

}  // namespace plug_air
