/*
 * Registers the compressor's three controls on the EFX positions, bytes 20 to 22 and control
 * changes 17 to 19.
 */
#include "bluetooth/devices/effects/liteMk2/KCompLiteMk2.h"

namespace liteMk2 {

KCompLiteMk2::KCompLiteMk2() : EFXPro(QStringLiteral("K Comp")) {
    addParameter("Sustain", "sustain", ValueFormatters::percentageMPPro(), 20, 17, 50, false,
                 "Sustain", ControllerHandleId::compSustain);
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 21, 18, 50, false, "Level",
                 ControllerHandleId::compLevel);
    // Answers the compressor threshold hotkey, though it is shown and stored as clipping.
    addParameter("Clipping", "clipping", ValueFormatters::percentageMPPro(), 22, 19, 50, false,
                 "Threshold", ControllerHandleId::compThreshold);
}

}  // namespace liteMk2
