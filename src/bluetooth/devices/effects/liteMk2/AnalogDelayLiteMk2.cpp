/*
 * Fills the delay slot with three controls, using bytes 61 to 63 and control changes 53 to 55.
 */
#include "bluetooth/devices/effects/liteMk2/AnalogDelayLiteMk2.h"

namespace liteMk2 {

AnalogDelayLiteMk2::AnalogDelayLiteMk2() : DelayPro(QStringLiteral("Analog")) {
    // The key is "rate", not "time": stored presets look values up by key, so renaming it loses
    // them.
    addParameter("Time", "rate", ValueFormatters::tempoProAnalog(), 61, 53, 50, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "echo", ValueFormatters::percentageMPPro(), 62, 54, 50, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "intensity", ValueFormatters::percentageMPPro(), 63, 55, 50, false, "Level",
                 ControllerHandleId::delayLevel);
}

}  // namespace liteMk2
