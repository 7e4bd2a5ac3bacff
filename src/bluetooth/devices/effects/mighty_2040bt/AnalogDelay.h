/*
 * Declares the analog delay, sent as number 0 in byte 16.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Delay.h"

namespace mighty_2040bt {

class AnalogDelay : public Delay {
public:
    AnalogDelay();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_2040bt
