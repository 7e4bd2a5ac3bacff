/*
 * Registers rate and depth on the first two EFX positions, each control change lying three below
 * its payload byte.
 */
#include "bluetooth/devices/effects/liteMk2/TremoloEFXLiteMk2.h"

namespace liteMk2 {

TremoloEFXLiteMk2::TremoloEFXLiteMk2() : EFXPro(QStringLiteral("Tremolo")) {
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 20, 17, 70, false, "Rate",
                 ControllerHandleId::efxRate);
    // For example, byte 21 pairs with control 18.
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 21, 18, 15, false,
                 "Depth/Sustain", ControllerHandleId::efxDepth);
}

}  // namespace liteMk2
