/*
 * Declares the chorus, sent as number 1 in byte 11.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Modulation.h"

namespace mighty_2040bt {

class Chorus : public Modulation {
public:
    Chorus();
    int nuxIndex() const override { return 1; }
};

}  // namespace mighty_2040bt
