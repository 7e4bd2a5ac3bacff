/*
 * Declares the plate reverb, sent as number 1 in byte 21.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Reverb.h"

namespace mighty_2040bt {

class PlateReverb : public Reverb {
public:
    PlateReverb();
    int nuxIndex() const override { return 1; }
};

}  // namespace mighty_2040bt
