/*
 * Treats the value as a position from 0 to 100, sent rounded, and shows it as 5000 to 20000 Hz on
 * a logarithmic scale.
 */
#include "bluetooth/devices/value_formatters/HighFrequencyFormatter.h"

#include <cmath>

#include "bluetooth/devices/value_formatters/FormatterMath.h"

namespace {
const double kL1 = std::log10(5000.0);
const double kL2 = std::log10(20000.0);
}  // namespace

int HighFrequencyFormatter::valueToMidi7Bit(double value) const {
    return formatter_math::roundClamped(value, 0, 100);
}

double HighFrequencyFormatter::toHumanInput(double value) const {
    // Position 50 is the geometric middle, 10000 Hz.
    return std::pow(10.0, kL1 + (kL2 - kL1) * (finiteValue(value) / 100));
}

QString HighFrequencyFormatter::toLabel(double value) const {
    return formatter_math::toFixed(toHumanInput(value), 0) + QStringLiteral(" Hz");
}

double HighFrequencyFormatter::fromHumanInput(double hertz) const {
    const double position = (std::log10(hertz) - kL1) / (kL2 - kL1) * 100;
    // Zero or negative hertz have no finite logarithm and give position 0.
    return formatter_math::finiteOr(position, 0.0);
}
