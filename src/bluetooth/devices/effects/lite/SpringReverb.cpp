/*
 * Builds a reverb on the same bytes and CCs as the other three, with the lowest default Decay
 * among them, 32.
 */
#include "bluetooth/devices/effects/lite/SpringReverb.h"

namespace lite {

SpringReverb::SpringReverb() : Ambience(QStringLiteral("Spring")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 32, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 50, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace lite
