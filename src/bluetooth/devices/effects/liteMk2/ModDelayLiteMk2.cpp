/*
 * Registers four delay controls, one more than the analog, digital and tape models, each with its
 * own default.
 */
#include "bluetooth/devices/effects/liteMk2/ModDelayLiteMk2.h"

namespace liteMk2 {

ModDelayLiteMk2::ModDelayLiteMk2() : DelayPro(QStringLiteral("Modulation")) {
    // Uses its own tempo formatter, so 49 need not show the same time as in another delay model.
    addParameter("Time", "time", ValueFormatters::tempoProMod(), 61, 53, 49, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "repeat", ValueFormatters::percentageMPPro(), 62, 54, 48, false,
                 "Repeat", ControllerHandleId::delayRepeat);
    addParameter("Mix", "level", ValueFormatters::percentageMPPro(), 63, 55, 68, false, "Level",
                 ControllerHandleId::delayLevel);
    // The fourth position: byte 64, control 56.
    addParameter("Mod", "mod", ValueFormatters::percentageMPPro(), 64, 56, 68, false, "Modulation",
                 ControllerHandleId::delayMod);
}

}  // namespace liteMk2
