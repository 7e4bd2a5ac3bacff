/*
 * Declares the digital delay, which these amplifiers know as number 2.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/Delay.h"

namespace liteMk2 {

class DigitalDelayLiteV2 : public plug_pro::DelayPro {
public:
    DigitalDelayLiteV2();
    int nuxIndex() const override { return 2; }
};

}  // namespace liteMk2
