/*
 * Sets rate and depth as percentages, starting at 39 and 60.
 */
#include "bluetooth/devices/effects/mighty_8bt/Phaser.h"

namespace mighty_8bt {

Phaser::Phaser() : Modulation(QStringLiteral("Phaser")) {
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 39, false, "Rate",
                 ControllerHandleId::modRate);
    // Byte 16 here, where the mighty_2040bt phaser has its depth in 13.
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 60, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace mighty_8bt
