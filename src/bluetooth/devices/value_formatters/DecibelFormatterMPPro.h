/*
 * Converts decibels linearly to the sent number and back, and prints them with one decimal.
 */
#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// -12..+12 dB sent as 0..100.
class DecibelFormatterMPPro : public ValueFormatter {
public:
    int min() const override { return -12; }
    int max() const override { return 12; }
    int valueToMidi7Bit(double value) const override {
        // Rounds down, so a step can lose a little: 3 dB gives 62.5, is sent as 62 and reads back
        // as 2.88 dB.
        return formatter_math::floorClamped((value + 12) / 24 * 100, 0, 100);
    }
    double midi7BitToValue(int midi) const override { return midi / 100.0 * 24 - 12; }
    QString toLabel(double value) const override {
        return formatter_math::toFixed(finiteValue(value), 1) + QStringLiteral(" db");
    }
};
