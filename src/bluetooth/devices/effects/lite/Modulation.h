#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace lite {

// The modulation slot: effect number in byte 14, on/off in byte 13 (any low bit set = on).
class Modulation : public LegacySlot<14, 13, 56, 58, ControllerHandleId::modOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace lite
