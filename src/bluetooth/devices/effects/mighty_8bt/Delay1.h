/*
 * Declares the first delay; numbering starts at 0, not 1.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Delay.h"

namespace mighty_8bt {

class Delay1 : public Delay {
public:
    Delay1();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_8bt
