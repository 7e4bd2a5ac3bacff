#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Modulation.h"

namespace mighty_8bt {

class Tremolo : public Modulation {
public:
    Tremolo();
    int nuxIndex() const override { return 2; }
};

}  // namespace mighty_8bt
