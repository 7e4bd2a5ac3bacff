#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace mighty_8bt {

// The reverb slot: effect number in byte 20, on/off in byte 32.
class Reverb : public LegacySlot<20, 32, 36, 37, ControllerHandleId::reverbOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace mighty_8bt
