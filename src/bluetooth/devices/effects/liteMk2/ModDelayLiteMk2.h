/*
 * Declares the modulated delay, number 3 in the delay slot.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/Delay.h"

namespace liteMk2 {

class ModDelayLiteMk2 : public plug_pro::DelayPro {
public:
    ModDelayLiteMk2();
    int nuxIndex() const override { return 3; }
};

}  // namespace liteMk2
