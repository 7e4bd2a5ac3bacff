/*
 * Registers the modulated delay's repeat, mix and time; it adds no control for the modulation
 * itself.
 */
#include "bluetooth/devices/effects/mighty_2040bt/ModulationDelay.h"

namespace mighty_2040bt {

ModulationDelay::ModulationDelay() : Delay(QStringLiteral("Modulation")) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 18, 31, 56, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 19, 85, 43, false, "Level",
                 ControllerHandleId::delayLevel);
    // Time pairs byte 17 with control 30, one below repeat's 31.
    addParameter("Time", "time", ValueFormatters::tempo(), 17, 30, 61, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace mighty_2040bt
