/*
 * Declares the ambience model that reports effect number 13.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class SpringReverb : public Ambience {
public:
    SpringReverb();
    int nuxIndex() const override { return 13; }
};

}  // namespace lite
