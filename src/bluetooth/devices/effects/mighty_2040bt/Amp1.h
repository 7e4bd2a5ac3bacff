/*
 * Declares the amplifier model that reports effect number 0.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/MXXBTAmplifier.h"

namespace mighty_2040bt {

class Amp1 : public MXXBTAmplifier {
public:
    Amp1();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_2040bt
