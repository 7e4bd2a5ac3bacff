/*
 * Registers five percentage controls in consecutive payload bytes, 5 to 9, all starting at 50.
 */
#include "bluetooth/devices/effects/mighty_2040bt/Amp1.h"

namespace mighty_2040bt {

Amp1::Amp1() : MXXBTAmplifier(QStringLiteral("Amplifier")) {
    addParameter("Gain", "gain", ValueFormatters::percentage(), 5, 79, 50, false, "Gain",
                 ControllerHandleId::ampGain);
    // The control changes do not follow the bytes: gain is 79, level 81 and bass 103. Level alone
    // passes true for the flag the other controls leave false.
    addParameter("Level", "level", ValueFormatters::percentage(), 6, 81, 50, true, "Master Level",
                 ControllerHandleId::ampVolume);
    addParameter("Bass", "bass", ValueFormatters::percentage(), 7, 103, 50, false, "Bass",
                 ControllerHandleId::ampBass);
    addParameter("Mid", "mid", ValueFormatters::percentage(), 8, 104, 50, false, "Middle",
                 ControllerHandleId::ampMiddle);
    addParameter("High", "high", ValueFormatters::percentage(), 9, 105, 50, false, "Treble",
                 ControllerHandleId::ampTreble);
}

}  // namespace mighty_2040bt
