/*
 * Sends a percentage as the nearest whole number, so a whole percent survives the round trip
 * unchanged.
 */
#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// Percent 0..100 sent as is.
class PercentageFormatterMPPro : public ValueFormatter {
public:
    int valueToMidi7Bit(double value) const override {
        // Values outside the range are clamped: 130 is sent as 100.
        return formatter_math::roundClamped(value, 0, 100);
    }
    double midi7BitToValue(int midi) const override { return midi; }
    QString toLabel(double value) const override {
        return formatter_math::roundedText(finiteValue(value)) + QStringLiteral(" %");
    }
};
