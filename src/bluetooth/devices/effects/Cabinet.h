#pragma once

#include "bluetooth/devices/effects/Processor.h"

// Base of every cabinet model.
class Cabinet : public Processor {
public:
    using Processor::Processor;
    // The cabinet's own name, whatever name the user gave it.
    QString builtInName() const { return Processor::name(); }
};
