/*
 * Declares the tremolo, sent as number 2 in byte 11.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Modulation.h"

namespace mighty_2040bt {

class Tremolo : public Modulation {
public:
    Tremolo();
    int nuxIndex() const override { return 2; }
};

}  // namespace mighty_2040bt
