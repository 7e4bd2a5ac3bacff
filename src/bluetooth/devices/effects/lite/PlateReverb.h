/*
 * Declares the ambience model that reports effect number 12.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class PlateReverb : public Ambience {
public:
    PlateReverb();
    int nuxIndex() const override { return 12; }
};

}  // namespace lite
