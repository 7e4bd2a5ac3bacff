/*
 * Declares the plate as number 2; in mighty_2040bt it is 1.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Reverb.h"

namespace mighty_8bt {

class PlateReverb : public Reverb {
public:
    PlateReverb();
    int nuxIndex() const override { return 2; }
};

}  // namespace mighty_8bt
