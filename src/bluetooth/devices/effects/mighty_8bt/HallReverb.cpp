/*
 * Registers the hall's decay and mix, starting at 70 and 65.
 */
#include "bluetooth/devices/effects/mighty_8bt/HallReverb.h"

namespace mighty_8bt {

HallReverb::HallReverb() : Reverb(QStringLiteral("Hall")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 70, false, "Decay",
                 ControllerHandleId::reverbDecay);
    // Byte 22 follows decay directly, unlike the mighty_2040bt mix in 24.
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 65, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_8bt
