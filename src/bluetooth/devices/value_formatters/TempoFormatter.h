#pragma once

#include <array>

#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// A delay time: the value 0..100 is a position on a curve through five times (in
// seconds) at the positions 0, 25, 50, 75 and 100, joined by straight lines. Labels
// and manual entry follow the "timeUnit" preference, read at every call: 0 shows
// beats per minute, anything else seconds.
class TempoFormatter : public ValueFormatter {
public:
    using DelayTable = std::array<double, 5>;

    // The five curve times in seconds (named after the amplifier's own table).
    virtual const DelayTable& delayMsTable() const;

    int valueToMidi7Bit(double value) const override;
    double midi7BitToValue(int midi) const override { return midi / 127.0 * 100; }
    QString toLabel(double value) const override;
    double toHumanInput(double value) const override;
    double fromHumanInput(double typed) const override;
    const TempoFormatter* asTempo() const override { return this; }

    // Positions outside 0..100 (and NaN) are clamped first.
    double percentageToTime(double percentage) const;
    double percentageToBPM(double percentage) const;
    // Always 0..100; NaN gives 0.
    double timeToPercentage(double seconds) const;
    double bpmToPercentage(double bpm) const;

protected:
    static bool showsBPM();
};
