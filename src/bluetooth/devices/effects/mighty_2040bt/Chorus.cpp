/*
 * Registers depth and rate for the chorus, starting at 88 and 60.
 */
#include "bluetooth/devices/effects/mighty_2040bt/Chorus.h"

namespace mighty_2040bt {

Chorus::Chorus() : Modulation(QStringLiteral("Chorus")) {
    addParameter("Depth", "depth", ValueFormatters::percentage(), 13, 52, 88, false, "Depth/Width",
                 ControllerHandleId::modDepth);
    // Rate precedes depth in the payload, byte 12 before 13.
    addParameter("Rate", "rate", ValueFormatters::percentage(), 12, 51, 60, false, "Rate",
                 ControllerHandleId::modRate);
}

}  // namespace mighty_2040bt
