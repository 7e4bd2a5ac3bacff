#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Modulation.h"

namespace mighty_8bt {

class Phaser : public Modulation {
public:
    Phaser();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_8bt
