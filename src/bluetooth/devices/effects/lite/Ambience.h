#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace lite {

// The combined delay and reverb slot. The delays are numbered 0 to 3 and the reverbs
// 10 to 13, so a model's number is not its list position. It answers the reverb slot
// hotkeys.
class Ambience : public LegacySlot<19, 18, 57, 61, ControllerHandleId::reverbOff> {
public:
    using LegacySlot::LegacySlot;
};

}  // namespace lite
