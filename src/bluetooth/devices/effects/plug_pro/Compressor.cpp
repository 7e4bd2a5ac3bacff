/*
 * Builds the three compressor models by registering their knobs in display order. The two numbers
 * after the formatter are the payload byte and the CC, and here the byte is the CC plus 2, as in
 * 16 and 14. The same byte holds a different knob in different models, so the model has to be
 * known before a payload can be read.
 */
#include "bluetooth/devices/effects/plug_pro/Compressor.h"

namespace plug_pro {

RoseCompPro::RoseCompPro() : Compressor("Rose Comp") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 16, 14, 50, false, "Level",
                 ControllerHandleId::compLevel);
    addParameter("Sustain", "sustain", ValueFormatters::percentageMPPro(), 15, 13, 50, false,
                 "Sustain", ControllerHandleId::compSustain);
}

KComp::KComp() : Compressor("K Comp") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 16, 14, 50, false, "Level",
                 ControllerHandleId::compLevel);
    addParameter("Sustain", "sustain", ValueFormatters::percentageMPPro(), 15, 13, 50, false,
                 "Sustain", ControllerHandleId::compSustain);
    // Uses the threshold handle although the knob is called Clipping.
    addParameter("Clipping", "clipping", ValueFormatters::percentageMPPro(), 17, 15, 50, false,
                 "Threshold", ControllerHandleId::compThreshold);
}

StudioComp::StudioComp() : Compressor("Studio Comp") {
    // The level handle leads to CC 15 here but to CC 14 in the other two models, so a handle
    // stands for a role, not for a fixed CC.
    addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 17, 15, 50, false, "Level",
                 ControllerHandleId::compLevel);
    addParameter("Threshold", "threshold", ValueFormatters::percentageMPPro(), 15, 13, 50, false,
                 "Threshold", ControllerHandleId::compThreshold);
    addParameter("Ratio", "ratio", ValueFormatters::percentageMPPro(), 16, 14, 50, false, "Ratio",
                 ControllerHandleId::compRatio);
    // Release takes the sustain handle, as this model has no sustain knob.
    addParameter("Release", "release", ValueFormatters::percentageMPPro(), 18, 16, 50, false,
                 "Sustain", ControllerHandleId::compSustain);
}

}  // namespace plug_pro
