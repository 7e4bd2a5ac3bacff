/*
 * Declares the ambience model that reports effect number 0.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class Delay1 : public Ambience {
public:
    Delay1();
    int nuxIndex() const override { return 0; }
};

}  // namespace lite
