/*
 * Declares the ambience model that reports effect number 1.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class Delay2 : public Ambience {
public:
    Delay2();
    int nuxIndex() const override { return 1; }
};

}  // namespace lite
