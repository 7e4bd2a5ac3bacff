#pragma once

#include <memory>
#include <vector>

#include "bluetooth/devices/effects/Processor.h"

namespace plug_pro {

using ProcessorList = std::vector<std::unique_ptr<Processor>>;

// Fresh instances of each effect group of the family, in display order (the order of
// the amplifier's choice list). Every call makes new instances with their default
// values: each preset owns its own.
struct PlugProCatalog {
    static ProcessorList wah();          // identifier 0: the single placeholder
    static ProcessorList compressors();  // 1
    static ProcessorList efx();          // 2
    static ProcessorList amplifiers();   // 3
    static ProcessorList equalizers();   // 4
    static ProcessorList noiseGate();    // 5: the single gate
    static ProcessorList modulation();   // 6
    static ProcessorList delay();        // 7
    static ProcessorList reverb();       // 8
    // 9: the factory cabinets, then the twenty user cabinets under "User IRs".
    static ProcessorList cabinets();
    // The group of an identifier; empty for an identifier outside 0..9.
    static ProcessorList group(int fxid);
};

}  // namespace plug_pro
