/*
 * Spring reverb model, identified within its slot by index 3.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Reverb.h"

namespace mighty_8bt {

class SpringReverb : public Reverb {
public:
    SpringReverb();
    int nuxIndex() const override { return 3; }
};

}  // namespace mighty_8bt
