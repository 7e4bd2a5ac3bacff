/*
 * Registers repeat, mix and time in bytes 24 to 26, with the mighty_2040bt analog delay's
 * defaults.
 */
#include "bluetooth/devices/effects/mighty_8bt/Delay2.h"

namespace mighty_8bt {

Delay2::Delay2() : Delay(QStringLiteral("Delay 2")) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 25, 31, 34, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 26, 85, 45, false, "Level",
                 ControllerHandleId::delayLevel);
    // Time comes first in the payload, at byte 24, though added last.
    addParameter("Time", "time", ValueFormatters::tempo(), 24, 30, 52, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace mighty_8bt
