/*
 * Declares the fourth delay, sent as 3 in byte 23.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Delay.h"

namespace mighty_8bt {

class Delay4 : public Delay {
public:
    Delay4();
    int nuxIndex() const override { return 3; }
};

}  // namespace mighty_8bt
