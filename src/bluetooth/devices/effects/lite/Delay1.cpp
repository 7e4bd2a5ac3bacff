/*
 * Builds a delay with three knobs. They are listed in the order added, Repeat, Mix, Time, which
 * differs from their payload order, where Time comes first in byte 24.
 */
#include "bluetooth/devices/effects/lite/Delay1.h"

namespace lite {

Delay1::Delay1() : Ambience(QStringLiteral("Delay 1")) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 25, 31, 34, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 26, 85, 45, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempo(), 24, 30, 52, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace lite
