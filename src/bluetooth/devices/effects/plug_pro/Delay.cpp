/*
 * Builds the six delay models by registering their knobs, each with a payload byte, a CC and a
 * controller handle. The byte is the CC plus 8 throughout, for example 61 and 53. The order of the
 * calls is the order of the knobs, not that of the bytes, so moving a call leaves the wire
 * positions as they are. Handles follow the role of a knob, which lets differently named knobs
 * share one.
 */
#include "bluetooth/devices/effects/plug_pro/Delay.h"

namespace plug_pro {

AnalogDelayV2::AnalogDelayV2() : DelayPro("Analog") {
    addParameter("Intensity", "intensity", ValueFormatters::percentageMPPro(), 63, 55, 52, false,
                 "Level", ControllerHandleId::delayLevel);
    // Rate is this model's time control, so it has a tempo formatter and the time handle instead
    // of a percentage. The formatter is used by this model alone.
    addParameter("Rate", "rate", ValueFormatters::tempoProAnalog(), 61, 53, 34, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Echo", "echo", ValueFormatters::percentageMPPro(), 62, 54, 45, false, "Repeat",
                 ControllerHandleId::delayRepeat);
}

DigitalDelay::DigitalDelay() : DelayPro("Digital Delay") {
    addParameter("E.Level", "level", ValueFormatters::percentageMPPro(), 61, 53, 49, false, "Level",
                 ControllerHandleId::delayLevel);
    // Time is on byte 63 and CC 55 here, while the other five models keep it on 61 and 53. Copying
    // those numbers from a neighbour would hit E.Level.
    addParameter("Time", "time", ValueFormatters::tempoPro(), 63, 55, 48, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Feedback", "feedback", ValueFormatters::percentageMPPro(), 62, 54, 68, false,
                 "Repeat", ControllerHandleId::delayRepeat);
}

ModDelay::ModDelay() : DelayPro("Modulation") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 62, 54, 68, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempoProMod(), 61, 53, 49, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "repeat", ValueFormatters::percentageMPPro(), 64, 56, 48, false,
                 "Repeat", ControllerHandleId::delayRepeat);
    // The one fourth knob among the delays; Repeat takes byte 64 above, so this one uses 63.
    addParameter("Mod", "mod", ValueFormatters::percentageMPPro(), 63, 55, 68, false, "Modulation",
                 ControllerHandleId::delayMod);
}

TapeEcho::TapeEcho() : DelayPro("Tape Echo") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 62, 54, 43, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempoProTapeEcho(), 61, 53, 61, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "repeat", ValueFormatters::percentageMPPro(), 63, 55, 56, false,
                 "Repeat", ControllerHandleId::delayRepeat);
}

PanDelay::PanDelay() : DelayPro("Pan Delay") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 63, 55, 45, false, "Level",
                 ControllerHandleId::delayLevel);
    addParameter("Time", "time", ValueFormatters::tempoPro(), 61, 53, 50, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "repeat", ValueFormatters::percentageMPPro(), 62, 54, 50, false,
                 "Repeat", ControllerHandleId::delayRepeat);
}

PhiDelayPro::PhiDelayPro() : DelayPro("Phi Delay") {
    // Bytes and CCs match Pan Delay knob for knob, but the level knob comes last and is shown as
    // Mix. Its key stays "level".
    addParameter("Time", "time", ValueFormatters::tempoPro(), 61, 53, 50, false, "Time",
                 ControllerHandleId::delayTime);
    addParameter("Repeat", "repeat", ValueFormatters::percentageMPPro(), 62, 54, 50, false,
                 "Repeat", ControllerHandleId::delayRepeat);
    addParameter("Mix", "level", ValueFormatters::percentageMPPro(), 63, 55, 45, false, "Level",
                 ControllerHandleId::delayLevel);
}

}  // namespace plug_pro
