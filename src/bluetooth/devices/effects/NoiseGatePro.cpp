/*
 * Builds a gate whose two knobs sit in payload bytes 49 and 50, far from byte 5, which holds the
 * slot's number and state.
 */
#include "bluetooth/devices/effects/NoiseGatePro.h"

NoiseGatePro::NoiseGatePro() : Processor(QStringLiteral("Noise Gate")) {
    addParameter("Sensitivity", "sensitivity", ValueFormatters::percentageMPPro(), 49, 43, 50,
                 false, "Threshold", ControllerHandleId::gateSense);
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 50, 44, 50, false, "Decay",
                 ControllerHandleId::gateDecay);
}
