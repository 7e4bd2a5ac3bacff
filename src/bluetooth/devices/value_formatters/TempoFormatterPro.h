#pragma once

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/TempoFormatter.h"

// The delay-time curve of the newer amplifiers, whose control changes carry the
// position 0..100 as is.
class TempoFormatterPro : public TempoFormatter {
public:
    const DelayTable& delayMsTable() const override {
        static const DelayTable table{0.07972789115646259, 0.16124716553287982, 0.5031292517006802,
                                      0.7398412698412699, 0.9902292};
        return table;
    }
    int valueToMidi7Bit(double value) const override {
        return formatter_math::roundClamped(value, 0, 100);
    }
    double midi7BitToValue(int midi) const override { return midi; }
};
