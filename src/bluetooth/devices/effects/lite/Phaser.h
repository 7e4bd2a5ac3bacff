/*
 * Declares the modulation model that reports effect number 0.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Modulation.h"

namespace lite {

class Phaser : public Modulation {
public:
    Phaser();
    int nuxIndex() const override { return 0; }
};

}  // namespace lite
