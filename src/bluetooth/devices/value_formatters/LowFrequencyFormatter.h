/*
 * Maps a cutoff in hertz linearly onto 0..100 and back, 2.8 Hz per step, and labels it in whole
 * hertz.
 */
#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// Low cut 20..300 Hz sent as 0..100.
class LowFrequencyFormatter : public ValueFormatter {
public:
    int min() const override { return 20; }
    int max() const override { return 300; }
    int valueToMidi7Bit(double value) const override {
        // Rounds down: 161 Hz gives 50.36, is sent as 50 and reads back as 160 Hz.
        return formatter_math::floorClamped((value - 20) / 280 * 100, 0, 100);
    }
    double midi7BitToValue(int midi) const override { return midi / 100.0 * 280 + 20; }
    QString toLabel(double value) const override {
        return formatter_math::toFixed(finiteValue(value), 0) + QStringLiteral(" Hz");
    }
};
