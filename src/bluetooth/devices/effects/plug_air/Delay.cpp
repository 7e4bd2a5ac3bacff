/*
 * Registers the delay knobs in the order Repeat, Mix, Time, while their payload bytes are 27, 28
 * and 26. The three defaults are plain doubles, so callers must keep that order.
 */
#include "bluetooth/devices/effects/plug_air/Delay.h"

namespace plug_air {

Delay::Delay(QString name, double repeat, double mix, double time) : LegacySlot(std::move(name)) {
    addParameter("Repeat", "repeat", ValueFormatters::percentage(), 27, 31, repeat, false, "Repeat",
                 ControllerHandleId::delayRepeat);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 28, 85, mix, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempo(), 26, 30, time, false, "Time",
                 ControllerHandleId::delayTime);
}

}  // namespace plug_air
