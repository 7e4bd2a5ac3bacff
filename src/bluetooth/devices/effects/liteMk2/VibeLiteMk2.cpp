/*
 * Registers the modulation slot's U-Vibe, whose bytes 54 to 56 pair with control changes 47 to 49.
 */
#include "bluetooth/devices/effects/liteMk2/VibeLiteMk2.h"

namespace liteMk2 {

VibeLiteMk2::VibeLiteMk2() : Modulation(QStringLiteral("U-Vibe")) {
    // Stored as "speed", while the EFX U-Vibe uses "Rate".
    addParameter("Rate", "speed", ValueFormatters::percentageMPPro(), 54, 47, 50, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "intensity", ValueFormatters::percentageMPPro(), 55, 48, 80, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    addParameter("Mode", "mode", ValueFormatters::vibeModePro(), 56, 49, 0);
}

}  // namespace liteMk2
