/*
 * Declares the slot's one amplifier; its number 0 has no payload byte.
 */
#pragma once

#include "bluetooth/devices/effects/mighty_8bt/M8BTAmplifier.h"

namespace mighty_8bt {

class AmpClean : public M8BTAmplifier {
public:
    AmpClean();
    int nuxIndex() const override { return 0; }
};

}  // namespace mighty_8bt
