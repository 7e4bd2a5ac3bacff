/*
 * Declares the room reverb, sent as number 0 in byte 20.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/Reverb.h"

namespace mighty_8bt {

class RoomReverb : public Reverb {
public:
    RoomReverb();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_8bt
