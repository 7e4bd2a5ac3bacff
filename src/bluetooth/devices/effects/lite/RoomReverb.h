/*
 * Declares the ambience model that reports effect number 10.
 */
#pragma once

#include "bluetooth/devices/effects/lite/Ambience.h"

namespace lite {

class RoomReverb : public Ambience {
public:
    RoomReverb();
    int nuxIndex() const override { return 10; }
};

}  // namespace lite
