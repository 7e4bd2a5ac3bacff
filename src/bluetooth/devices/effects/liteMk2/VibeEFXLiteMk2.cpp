/*
 * Registers rate, depth and mode on the EFX positions, bytes 20 to 22.
 */
#include "bluetooth/devices/effects/liteMk2/VibeEFXLiteMk2.h"

namespace liteMk2 {

VibeEFXLiteMk2::VibeEFXLiteMk2() : EFXPro(QStringLiteral("U-Vibe")) {
    addParameter("Rate", "Rate", ValueFormatters::percentageMPPro(), 20, 17, 50, false, "Rate",
                 ControllerHandleId::efxRate);
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 21, 18, 80, false,
                 "Depth/Sustain", ControllerHandleId::efxDepth);
    // A mode choice, not a percentage; it starts at 0 and has no hotkey.
    addParameter("Mode", "mode", ValueFormatters::vibeModePro(), 22, 19, 0);
}

}  // namespace liteMk2
