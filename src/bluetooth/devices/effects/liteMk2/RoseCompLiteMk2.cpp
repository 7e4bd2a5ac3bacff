/*
 * Registers the compressor's two controls; unlike the K Comp it has no clipping, so the third EFX
 * position stays unused.
 */
#include "bluetooth/devices/effects/liteMk2/RoseCompLiteMk2.h"

namespace liteMk2 {

RoseCompLiteMk2::RoseCompLiteMk2() : EFXPro(QStringLiteral("Rose Comp")) {
    addParameter("Sustain", "sustain", ValueFormatters::percentageMPPro(), 20, 17, 50, false,
                 "Sustain", ControllerHandleId::compSustain);
    // Byte 21, control 18.
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 21, 18, 50, false, "Level",
                 ControllerHandleId::compLevel);
}

}  // namespace liteMk2
