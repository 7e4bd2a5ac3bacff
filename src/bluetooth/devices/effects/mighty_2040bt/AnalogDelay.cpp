/*
 * Registers the analog delay's controls, with repeat at 34, mix at 45 and time at 52.
 */
#include "bluetooth/devices/effects/mighty_2040bt/AnalogDelay.h"

namespace mighty_2040bt {

AnalogDelay::AnalogDelay() : Delay(QStringLiteral("Analog Delay")) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 18, 31, 34, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 19, 85, 45, false, "Level",
                 ControllerHandleId::delayLevel);
    // Added last but first in the payload: time is byte 17, ahead of repeat and mix.
    addParameter("Time", "time", ValueFormatters::tempo(), 17, 30, 52, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace mighty_2040bt
