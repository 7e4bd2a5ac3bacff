/*
 * Registers the hall's decay and mix, starting at 70 and 65.
 */
#include "bluetooth/devices/effects/mighty_2040bt/HallReverb.h"

namespace mighty_2040bt {

HallReverb::HallReverb() : Reverb(QStringLiteral("Hall")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 22, 86, 70, false, "Decay",
                 ControllerHandleId::reverbDecay);
    // Decay is byte 22 and mix 24, but their control changes are adjacent.
    addParameter("Mix", "mix", ValueFormatters::percentage(), 24, 87, 65, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_2040bt
