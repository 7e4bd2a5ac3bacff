/*
 * Gives this reverb a decay and a level only, so byte 72 and control 63 of the slot stay unused.
 */
#include "bluetooth/devices/effects/liteMk2/DampReverbLiteMk2.h"

namespace liteMk2 {

DampReverbLiteMk2::DampReverbLiteMk2() : Reverb(QStringLiteral("Damp")) {
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
    // The level answers the reverb mix hotkey.
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
}

}  // namespace liteMk2
