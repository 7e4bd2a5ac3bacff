/*
 * Sets rate and depth as percentages, starting at 60 and 88.
 */
#include "bluetooth/devices/effects/mighty_8bt/Chorus.h"

namespace mighty_8bt {

Chorus::Chorus() : Modulation(QStringLiteral("Chorus")) {
    // Byte 15 here, where the mighty_2040bt chorus has its rate in 12.
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 60, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 88, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace mighty_8bt
