/*
 * Builds the modulation's two percentage controls, each tied to a payload byte, a control change
 * and a hotkey.
 */
#include "bluetooth/devices/effects/lite/Vibe.h"

namespace lite {

Vibe::Vibe() : Modulation(QStringLiteral("Vibe")) {
    // Starts at 54, from byte 15 and control 51.
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 54, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 80, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace lite
