/*
 * Declares the modulation model that reports effect number 2.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Modulation.h"

namespace lite {

class Tremolo : public Modulation {
public:
    Tremolo();
    int nuxIndex() const override { return 2; }
};

}  // namespace lite
