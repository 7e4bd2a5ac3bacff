/*
 * Declares the tape echo, number 4 in the delay slot.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/Delay.h"

namespace liteMk2 {

class TapeEchoLiteMk2 : public plug_pro::DelayPro {
public:
    TapeEchoLiteMk2();
    int nuxIndex() const override { return 4; }
};

}  // namespace liteMk2
