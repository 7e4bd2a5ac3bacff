/*
 * Builds a reverb with knobs in payload bytes 21 and 22, clear of bytes 24 to 26 that the delays
 * of this slot use.
 */
#include "bluetooth/devices/effects/lite/HallReverb.h"

namespace lite {

HallReverb::HallReverb() : Ambience(QStringLiteral("Hall")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 70, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 65, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace lite
