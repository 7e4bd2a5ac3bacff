/*
 * Registers depth and rate for the tremolo, starting at 63 and 59.
 */
#include "bluetooth/devices/effects/mighty_2040bt/Tremolo.h"

namespace mighty_2040bt {

Tremolo::Tremolo() : Modulation(QStringLiteral("Tremolo")) {
    addParameter("Depth", "depth", ValueFormatters::percentage(), 13, 52, 63, false, "Depth/Width",
                 ControllerHandleId::modDepth);
    // Shares byte 12 and control 51 with the phaser rate.
    addParameter("Rate", "rate", ValueFormatters::percentage(), 12, 51, 59, false, "Rate",
                 ControllerHandleId::modRate);
}

}  // namespace mighty_2040bt
