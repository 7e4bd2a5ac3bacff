/*
 * Registers Rate and Depth on the same bytes, CCs and hotkeys as Tremolo, with defaults of 54 and
 * 80.
 */
#include "bluetooth/devices/effects/mighty_8bt/Vibe.h"

namespace mighty_8bt {

Vibe::Vibe() : Modulation(QStringLiteral("Vibe")) {
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 54, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 80, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace mighty_8bt
