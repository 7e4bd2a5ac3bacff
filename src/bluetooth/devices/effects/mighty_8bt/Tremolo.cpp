/*
 * Builds the tremolo's knobs: Rate sits at payload byte 15 and CC 51, Depth at byte 16 and CC 52.
 */
#include "bluetooth/devices/effects/mighty_8bt/Tremolo.h"

namespace mighty_8bt {

Tremolo::Tremolo() : Modulation(QStringLiteral("Tremolo")) {
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 59, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 63, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace mighty_8bt
