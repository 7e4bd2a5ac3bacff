/*
 * Builds a modulation effect on the same two bytes and CCs as Phaser, with higher defaults: Rate
 * 59 and Depth 63.
 */
#include "bluetooth/devices/effects/lite/Tremolo.h"

namespace lite {

Tremolo::Tremolo() : Modulation(QStringLiteral("Tremolo")) {
    addParameter("Rate", "rate", ValueFormatters::percentage(), 15, 51, 59, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentage(), 16, 52, 63, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace lite
