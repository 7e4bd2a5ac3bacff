/*
 * Declares the ambience model that reports effect number 11.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class HallReverb : public Ambience {
public:
    HallReverb();
    int nuxIndex() const override { return 11; }
};

}  // namespace lite
