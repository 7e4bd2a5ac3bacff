#pragma once

#include "bluetooth/devices/effects/Processor.h"

// Base of every cabinet model.
class Cabinet : public Processor {
public:
    using Processor::Processor;
};
