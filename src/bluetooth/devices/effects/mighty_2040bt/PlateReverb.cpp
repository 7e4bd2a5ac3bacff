/*
 * Registers the plate's decay and mix, starting at 81 and 66.
 */
#include "bluetooth/devices/effects/mighty_2040bt/PlateReverb.h"

namespace mighty_2040bt {

PlateReverb::PlateReverb() : Reverb(QStringLiteral("Plate")) {
    // Shares byte 22 and control 86 with the hall and spring decay.
    addParameter("Decay", "decay", ValueFormatters::percentage(), 22, 86, 81, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 24, 87, 66, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_2040bt
