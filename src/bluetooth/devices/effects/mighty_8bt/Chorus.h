#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Modulation.h"

namespace mighty_8bt {

class Chorus : public Modulation {
public:
    Chorus();
    int nuxIndex() const override { return 1; }
};

}  // namespace mighty_8bt
