/*
 * Declares the vibe as number 3 of the lite modulation slot.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Modulation.h"

namespace lite {

class Vibe : public Modulation {
public:
    Vibe();
    int nuxIndex() const override { return 3; }
};

}  // namespace lite
