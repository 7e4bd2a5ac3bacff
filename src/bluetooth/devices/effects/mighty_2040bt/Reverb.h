#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace mighty_2040bt {

// The reverb slot: effect number in byte 21, on/off in byte 20. The mix sits in byte 24,
// not 23.
class Reverb : public LegacySlot<21, 20, 36, 37, ControllerHandleId::reverbOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace mighty_2040bt
