/*
 * Registers the plate's decay and mix, starting at 81 and 66.
 */
#include "bluetooth/devices/effects/mighty_8bt/PlateReverb.h"

namespace mighty_8bt {

PlateReverb::PlateReverb() : Reverb(QStringLiteral("Plate")) {
    // Byte 21 holds decay here, but the effect number in mighty_2040bt.
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 81, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 66, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_8bt
