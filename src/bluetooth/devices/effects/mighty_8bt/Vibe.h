#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Modulation.h"

namespace mighty_8bt {

class Vibe : public Modulation {
public:
    Vibe();
    int nuxIndex() const override { return 3; }
};

}  // namespace mighty_8bt
