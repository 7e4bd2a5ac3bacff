/*
 * Declares modulation model 1, numbered between Phaser and Tremolo.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Modulation.h"

namespace lite {

class Chorus : public Modulation {
public:
    Chorus();
    int nuxIndex() const override { return 1; }
};

}  // namespace lite
