/*
 * Registers the amplifier's controls plus two send levels, all percentages starting at 50.
 */
#include "bluetooth/devices/effects/mighty_8bt/AmpClean.h"

namespace mighty_8bt {

AmpClean::AmpClean() : M8BTAmplifier(QStringLiteral("Amplifier")) {
    addParameter("Gain", "gain", ValueFormatters::percentage(), 7, 13, 50, false, "Gain",
                 ControllerHandleId::ampGain);
    addParameter("Tone", "tone", ValueFormatters::percentage(), 12, 14, 50, false, "Presence/Tone",
                 ControllerHandleId::ampTone);
    addParameter("Level", "level", ValueFormatters::percentage(), 8, 15, 50, true, "Master Level",
                 ControllerHandleId::ampVolume);
    // Controls 79 and 81 mean gain and level in the mighty_2040bt amplifier, so the numbers cannot
    // be carried across families. Neither send has a hotkey.
    addParameter("Mic Level", "miclevel", ValueFormatters::percentage(), 34, 79, 50);
    addParameter("AMB Send", "ambsend", ValueFormatters::percentage(), 35, 81, 50);
}

}  // namespace mighty_8bt
