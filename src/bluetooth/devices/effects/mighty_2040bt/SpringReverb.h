/*
 * Declares the spring reverb, sent as number 2 in byte 21.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Reverb.h"

namespace mighty_2040bt {

class SpringReverb : public Reverb {
public:
    SpringReverb();
    int nuxIndex() const override { return 2; }
};

}  // namespace mighty_2040bt
