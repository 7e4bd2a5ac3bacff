/*
 * Builds a gate with a single knob, kept in payload byte 1 and controlled through CC 23.
 */
#include "bluetooth/devices/effects/NoiseGate1Param.h"

NoiseGate1Param::NoiseGate1Param() : LegacyGateSlot(QStringLiteral("Noise Gate")) {
    addParameter("Threshold", "threshold", ValueFormatters::percentage(), 1, 23, 41, false,
                 "Threshold", ControllerHandleId::gateSense);
}
