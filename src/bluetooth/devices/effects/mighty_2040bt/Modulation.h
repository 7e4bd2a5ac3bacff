#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace mighty_2040bt {

// The modulation slot: effect number in byte 11, on/off in byte 10.
class Modulation : public LegacySlot<11, 10, 56, 58, ControllerHandleId::modOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace mighty_2040bt
