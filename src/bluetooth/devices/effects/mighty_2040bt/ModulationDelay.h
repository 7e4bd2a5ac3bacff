/*
 * Declares the modulated delay, sent as number 1 in byte 16.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Delay.h"

namespace mighty_2040bt {

class ModulationDelay : public Delay {
public:
    ModulationDelay();
    int nuxIndex() const override { return 1; }
};

}  // namespace mighty_2040bt
