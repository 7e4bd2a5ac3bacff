/*
 * Builds a reverb with the same bytes and CCs as HallReverb, differing in its defaults: Decay
 * starts at 81 and Mix at 66.
 */
#include "bluetooth/devices/effects/lite/PlateReverb.h"

namespace lite {

PlateReverb::PlateReverb() : Ambience(QStringLiteral("Plate")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 81, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 66, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace lite
