#pragma once

#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// High cut: the value 0..100 is a position on a logarithmic scale from 5 kHz to
// 20 kHz; labels and manual entry are in hertz.
class HighFrequencyFormatter : public ValueFormatter {
public:
    int valueToMidi7Bit(double value) const override;
    double midi7BitToValue(int midi) const override { return midi; }
    QString toLabel(double value) const override;
    // The frequency in hertz of a position.
    double toHumanInput(double value) const override;
    // The position of a frequency; not limited to 0..100. A frequency that has no
    // logarithm (zero, negative, NaN) gives 0.
    double fromHumanInput(double hertz) const override;
};
