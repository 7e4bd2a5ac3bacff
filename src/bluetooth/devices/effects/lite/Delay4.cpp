/*
 * Builds a delay with the same knobs, bytes, CCs and defaults as Delay1, so in a payload only the
 * effect number in byte 19 tells the two apart.
 */
#include "bluetooth/devices/effects/lite/Delay4.h"

namespace lite {

Delay4::Delay4() : Ambience(QStringLiteral("Delay 4")) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 25, 31, 34, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 26, 85, 45, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempo(), 24, 30, 52, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace lite
