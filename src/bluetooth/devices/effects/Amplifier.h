#pragma once

#include "bluetooth/devices/effects/Processor.h"

// Base of every amplifier model.
class Amplifier : public Processor {
public:
    using Processor::Processor;
    // The cabinet (its nuxIndex) the effect selector switches to when this amplifier
    // is chosen.
    virtual int defaultCab() const = 0;
};
