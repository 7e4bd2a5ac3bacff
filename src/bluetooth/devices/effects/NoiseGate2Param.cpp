/*
 * Builds a gate with two knobs in payload bytes 1 and 2, directly after the on/off byte 0 that
 * LegacyGateSlot declares.
 */
#include "bluetooth/devices/effects/NoiseGate2Param.h"

NoiseGate2Param::NoiseGate2Param() : LegacyGateSlot(QStringLiteral("Noise Gate")) {
    addParameter("Threshold", "threshold", ValueFormatters::percentage(), 1, 23, 41, false,
                 "Threshold", ControllerHandleId::gateSense);
    addParameter("Sustain", "sustain", ValueFormatters::percentage(), 2, 24, 47, false, "Decay",
                 ControllerHandleId::gateDecay);
}
