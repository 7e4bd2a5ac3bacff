/*
 * Registers the phaser's two controls on the first two EFX positions, leaving byte 22 and control
 * 19 unused.
 */
#include "bluetooth/devices/effects/liteMk2/PH100LiteMk2.h"

namespace liteMk2 {

PH100LiteMk2::PH100LiteMk2() : EFXPro(QStringLiteral("PH 100")) {
    // Shown as intensity but stored as "depth".
    addParameter("Intensity", "depth", ValueFormatters::percentageMPPro(), 20, 17, 60, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 21, 18, 39, false, "Rate",
                 ControllerHandleId::modRate);
}

}  // namespace liteMk2
