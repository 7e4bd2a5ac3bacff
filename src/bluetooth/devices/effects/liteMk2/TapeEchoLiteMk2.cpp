/*
 * Registers time, repeat and mix on the first three delay positions, with defaults 61, 56 and 43.
 */
#include "bluetooth/devices/effects/liteMk2/TapeEchoLiteMk2.h"

namespace liteMk2 {

TapeEchoLiteMk2::TapeEchoLiteMk2() : DelayPro(QStringLiteral("Tape Echo")) {
    // The tape echo has a tempo formatter of its own, so the raw 61 must be read through it.
    addParameter("Time", "time", ValueFormatters::tempoProTapeEcho(), 61, 53, 61, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "repeat", ValueFormatters::percentageMPPro(), 62, 54, 56, false,
                 "Repeat", ControllerHandleId::delayRepeat);
    addParameter("Mix", "level", ValueFormatters::percentageMPPro(), 63, 55, 43, false, "Level",
                 ControllerHandleId::delayLevel);
}

}  // namespace liteMk2
