/*
 * Declares the room reverb, number 1 in the reverb slot.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/Reverb.h"

namespace liteMk2 {

class RoomReverbLiteMk2 : public plug_pro::Reverb {
public:
    RoomReverbLiteMk2();
    int nuxIndex() const override { return 1; }
};

}  // namespace liteMk2
