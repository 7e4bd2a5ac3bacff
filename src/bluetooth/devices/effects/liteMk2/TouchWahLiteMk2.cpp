/*
 * Registers a type selector and two percentage controls on the three EFX positions.
 */
#include "bluetooth/devices/effects/liteMk2/TouchWahLiteMk2.h"

namespace liteMk2 {

TouchWahLiteMk2::TouchWahLiteMk2() : EFXPro(QStringLiteral("Touch Wah")) {
    // No hotkey is given for the type.
    addParameter("Type", "type", ValueFormatters::touchWahFormatterLiteMk2(), 20, 17, 1);
    // Wow answers the EFX level hotkey, sense the rate.
    addParameter("Wow", "wow", ValueFormatters::percentageMPPro(), 21, 18, 60, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Sense", "sense", ValueFormatters::percentageMPPro(), 22, 19, 27, false, "Rate",
                 ControllerHandleId::efxRate);
}

}  // namespace liteMk2
