/*
 * Builds a modulation effect with knobs in payload bytes 15 and 16, right after the slot's state
 * and number in 13 and 14.
 */
#include "bluetooth/devices/effects/lite/Phaser.h"

namespace lite {

Phaser::Phaser() : Modulation(QStringLiteral("Phaser")) {
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 39, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 60, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace lite
