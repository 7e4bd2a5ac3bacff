#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

// The two-knob gate of the Plug/Air, Lite and 8BT: no effect-number byte, on/off in
// payload byte 0.
class NoiseGate2Param : public LegacyGateSlot {
public:
    NoiseGate2Param();
};
