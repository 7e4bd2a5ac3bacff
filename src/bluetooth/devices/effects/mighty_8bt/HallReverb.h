/*
 * Declares the hall as number 1; in mighty_2040bt it is 0.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Reverb.h"

namespace mighty_8bt {

class HallReverb : public Reverb {
public:
    HallReverb();
    int nuxIndex() const override { return 1; }
};

}  // namespace mighty_8bt
