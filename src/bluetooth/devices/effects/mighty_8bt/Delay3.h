/*
 * Declares the third delay, sent as 2 in byte 23.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Delay.h"

namespace mighty_8bt {

class Delay3 : public Delay {
public:
    Delay3();
    int nuxIndex() const override { return 2; }
};

}  // namespace mighty_8bt
