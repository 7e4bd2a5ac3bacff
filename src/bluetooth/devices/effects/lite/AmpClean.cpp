/*
 * Builds an amplifier with three knobs; Tone sits in payload byte 12, apart from Gain and Level in
 * bytes 7 and 8.
 */
#include "bluetooth/devices/effects/lite/AmpClean.h"

namespace lite {

AmpClean::AmpClean() : LiteAmplifier(QStringLiteral("Amplifier")) {
    addParameter("Gain", "gain", ValueFormatters::percentage(), 7, 13, 50, false, "Gain",
                 ControllerHandleId::ampGain);
    // The only knob here flagged as scaled by the master volume.
    addParameter("Level", "level", ValueFormatters::percentage(), 8, 15, 50, true, "Master Level",
                 ControllerHandleId::ampVolume);
    addParameter("Tone", "tone", ValueFormatters::percentage(), 12, 14, 50, false, "Presence/Tone",
                 ControllerHandleId::ampTone);
}

}  // namespace lite
