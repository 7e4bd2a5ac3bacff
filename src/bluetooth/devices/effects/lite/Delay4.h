/*
 * Declares the ambience model that reports effect number 3.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class Delay4 : public Ambience {
public:
    Delay4();
    int nuxIndex() const override { return 3; }
};

}  // namespace lite
