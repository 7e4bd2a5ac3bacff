/*
 * Registers the spring's decay and mix, starting at 32 and 50.
 */
#include "bluetooth/devices/effects/mighty_2040bt/SpringReverb.h"

namespace mighty_2040bt {

SpringReverb::SpringReverb() : Reverb(QStringLiteral("Spring")) {
    // The default of 32 is the lowest decay of this family's three reverbs.
    addParameter("Decay", "decay", ValueFormatters::percentage(), 22, 86, 32, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 24, 87, 50, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_2040bt
