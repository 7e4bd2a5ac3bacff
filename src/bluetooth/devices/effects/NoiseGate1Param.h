#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

// The one-knob gate of the 20/40 BT: no effect-number byte, on/off in payload byte 0.
// NoiseGate2Param adds the sustain knob.
class NoiseGate1Param : public LegacyGateSlot {
public:
    NoiseGate1Param();
};
