/*
 * Registers decay, level and tone, with the same bytes, control changes and defaults as the hall
 * reverb.
 */
#include "bluetooth/devices/effects/liteMk2/RoomReverbLiteMk2.h"

namespace liteMk2 {

RoomReverbLiteMk2::RoomReverbLiteMk2() : Reverb(QStringLiteral("Room")) {
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
    // Stored under "tone", where the hall keeps the same byte 72 under "liveliness"; the keys must
    // stay distinct per model.
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 72, 63, 50, false, "Tone/Misc",
                 ControllerHandleId::reverbTone);
}

}  // namespace liteMk2
