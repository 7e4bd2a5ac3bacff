/*
 * Declares the analog delay, which these amplifiers know as number 1.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/Delay.h"

namespace liteMk2 {

class AnalogDelayLiteMk2 : public plug_pro::DelayPro {
public:
    AnalogDelayLiteMk2();
    int nuxIndex() const override { return 1; }
};

}  // namespace liteMk2
