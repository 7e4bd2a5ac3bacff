/*
 * Fills the delay slot with the same bytes, control changes and defaults as the analog delay, but
 * other preset keys.
 */
#include "bluetooth/devices/effects/liteMk2/DigitalDelayLiteV2.h"

namespace liteMk2 {

DigitalDelayLiteV2::DigitalDelayLiteV2() : DelayPro(QStringLiteral("Digital")) {
    addParameter("Time", "time", ValueFormatters::tempoProAnalog(), 61, 53, 50, false, "Time",
                 ControllerHandleId::delayTime);
    // Stored as "feedback" here and as "echo" in the analog delay, so their presets are not
    // interchangeable.
    addParameter("Repeat", "feedback", ValueFormatters::percentageMPPro(), 62, 54, 50, false,
                 "Repeat", ControllerHandleId::delayRepeat);
    addParameter("Mix", "level", ValueFormatters::percentageMPPro(), 63, 55, 50, false, "Level",
                 ControllerHandleId::delayLevel);
}

}  // namespace liteMk2
