/*
 * Declares the second delay, sent as 1 in byte 23.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Delay.h"

namespace mighty_8bt {

class Delay2 : public Delay {
public:
    Delay2();
    int nuxIndex() const override { return 1; }
};

}  // namespace mighty_8bt
