/*
 * Registers the digital delay's controls on the analog delay's bytes and control changes, with
 * different defaults.
 */
#include "bluetooth/devices/effects/mighty_2040bt/DigitalDelay.h"

namespace mighty_2040bt {

DigitalDelay::DigitalDelay() : Delay(QStringLiteral("Digital Delay")) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 18, 31, 49, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    // Byte 19 pairs with control 85, which does not continue from repeat's 31.
    addParameter("Mix", "mix", ValueFormatters::percentage(), 19, 85, 68, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempo(), 17, 30, 48, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace mighty_2040bt
