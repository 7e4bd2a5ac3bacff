/*
 * Registers depth and rate for the phaser, starting at 60 and 39.
 */
#include "bluetooth/devices/effects/mighty_2040bt/Phaser.h"

namespace mighty_2040bt {

Phaser::Phaser() : Modulation(QStringLiteral("Phaser")) {
    // Shares byte 13 and control 52 with the chorus depth.
    addParameter("Depth", "depth", ValueFormatters::percentage(), 13, 52, 60, false, "Depth/Width",
                 ControllerHandleId::modDepth);
    addParameter("Rate", "rate", ValueFormatters::percentage(), 12, 51, 39, false, "Rate",
                 ControllerHandleId::modRate);
}

}  // namespace mighty_2040bt
