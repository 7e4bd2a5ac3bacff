/*
 * Registers three reverb controls in neighbouring positions: bytes 70 to 72 pair with control
 * changes 61 to 63.
 */
#include "bluetooth/devices/effects/liteMk2/HallReverbLiteMk2.h"

namespace liteMk2 {

HallReverbLiteMk2::HallReverbLiteMk2() : Reverb(QStringLiteral("Hall")) {
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
    // The label and the preset key differ; only the key "liveliness" finds the value in a stored
    // preset.
    addParameter("Tone", "liveliness", ValueFormatters::percentageMPPro(), 72, 63, 50, false,
                 "Tone/Misc", ControllerHandleId::reverbTone);
}

}  // namespace liteMk2
