/*
 * Declares the hall reverb, sent as number 0 in byte 21.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Reverb.h"

namespace mighty_2040bt {

class HallReverb : public Reverb {
public:
    HallReverb();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_2040bt
