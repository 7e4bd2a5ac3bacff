#pragma once

#include <memory>
#include <vector>

#include "bluetooth/devices/effects/Processor.h"

namespace plug_air {

using ProcessorList = std::vector<std::unique_ptr<Processor>>;

// Fresh instances of each slot's list, in display order, for one firmware generation
// (0 = firmware 1.5, 1 = firmware 2.1; any other value gives the second generation's).
// Every call makes new instances with their default values: a preset owns its own.
struct PlugAirCatalog {
    static ProcessorList efx(int version);
    static ProcessorList amplifiers(int version);
    static ProcessorList cabinets();
    static ProcessorList modulation(int version);
    static ProcessorList delay(int version);
    static ProcessorList reverb(int version);
};

}  // namespace plug_air
