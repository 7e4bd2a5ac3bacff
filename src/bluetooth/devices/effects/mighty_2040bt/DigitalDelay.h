/*
 * Declares the digital delay, sent as number 2 in byte 16.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Delay.h"

namespace mighty_2040bt {

class DigitalDelay : public Delay {
public:
    DigitalDelay();
    int nuxIndex() const override { return 2; }
};

}  // namespace mighty_2040bt
