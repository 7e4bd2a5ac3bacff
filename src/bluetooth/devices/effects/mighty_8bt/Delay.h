#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace mighty_8bt {

// The delay slot: effect number in byte 23, on/off in byte 33.
class Delay : public LegacySlot<23, 33, 28, 88, ControllerHandleId::delayOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace mighty_8bt
