/*
 * Declares the ambience model that reports effect number 2.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class Delay3 : public Ambience {
public:
    Delay3();
    int nuxIndex() const override { return 2; }
};

}  // namespace lite
