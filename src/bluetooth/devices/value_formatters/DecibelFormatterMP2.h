/*
 * Converts decibels linearly to the sent number and back, and prints them with one decimal.
 */
#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// -6..+6 dB over the full 7-bit range.
class DecibelFormatterMP2 : public ValueFormatter {
public:
    int min() const override { return -6; }
    int max() const override { return 6; }
    int valueToMidi7Bit(double value) const override {
        // 0 dB has no exact step: 6 / 12 * 127 = 63.5 is sent as 63, which reads back as about
        // -0.05 dB.
        return formatter_math::floorClamped((value + 6) / 12 * 127, 0, 127);
    }
    double midi7BitToValue(int midi) const override { return midi / 127.0 * 12 - 6; }
    QString toLabel(double value) const override {
        return formatter_math::toFixed(finiteValue(value), 1) + QStringLiteral(" db");
    }
};
