#include "bluetooth/devices/effects/NoiseGate1Param.h"

NoiseGate1Param::NoiseGate1Param() : Processor(QStringLiteral("Noise Gate")) {
    addParameter("Threshold", "threshold", ValueFormatters::percentage(), 1, 23, 41, false,
                 "Threshold", ControllerHandleId::gateSense);
}
