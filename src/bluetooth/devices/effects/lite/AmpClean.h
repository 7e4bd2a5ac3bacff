/*
 * Declares the lite amplifier model that reports effect number 0.
 */
#pragma once

#include "bluetooth/devices/effects/lite/LiteAmplifier.h"

namespace lite {

class AmpClean : public LiteAmplifier {
public:
    AmpClean();
    int nuxIndex() const override { return 0; }
};

}  // namespace lite
