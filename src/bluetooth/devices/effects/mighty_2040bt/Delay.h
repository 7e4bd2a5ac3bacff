#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace mighty_2040bt {

// The delay slot: effect number in byte 16, on/off in byte 15.
class Delay : public LegacySlot<16, 15, 28, 88, ControllerHandleId::delayOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace mighty_2040bt
