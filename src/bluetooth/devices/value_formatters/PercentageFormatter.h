#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// Percent 0..100 sent over the full 7-bit range (rounding down, so a value read from
// the amplifier may come back one step lower).
class PercentageFormatter : public ValueFormatter {
public:
    int valueToMidi7Bit(double value) const override {
        return formatter_math::floorClamped(value / 100 * 127, 0, 127);
    }
    double midi7BitToValue(int midi) const override { return midi / 127.0 * 100; }
    QString toLabel(double value) const override {
        return formatter_math::roundedText(finiteValue(value)) + QStringLiteral(" %");
    }
};
