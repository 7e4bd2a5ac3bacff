/*
 * Converts a band's decibels linearly to the sent number and back, and prints them with one
 * decimal.
 */
#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// -15..+15 dB equalizer band sent as 0..100.
class DecibelFormatterEQ : public ValueFormatter {
public:
    int min() const override { return -15; }
    int max() const override { return 15; }
    // Rounds down after scaling: 0 dB gives 15 / 30 * 100 = 50, and 20 dB is clamped to 100.
    int valueToMidi7Bit(double value) const override {
        return formatter_math::floorClamped((value + 15) / 30 * 100, 0, 100);
    }
    double midi7BitToValue(int midi) const override { return midi / 100.0 * 30 - 15; }
    QString toLabel(double value) const override {
        return formatter_math::toFixed(finiteValue(value), 1) + QStringLiteral(" db");
    }
};
