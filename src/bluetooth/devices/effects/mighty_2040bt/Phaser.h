/*
 * Declares the phaser, sent as number 0 in byte 11.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_2040bt/Modulation.h"

namespace mighty_2040bt {

class Phaser : public Modulation {
public:
    Phaser();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_2040bt
