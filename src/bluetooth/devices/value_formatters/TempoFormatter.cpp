/*
 * Turns a slider position into a delay time by interpolating between five table times, and inverts
 * that for typed values. Beats per minute are 60 / seconds, so both units pass through the same
 * curve. The table comes from a virtual call: a subclass changes the curve without touching this
 * arithmetic, but its times must rise strictly for the inverse to work.
 */
#include "bluetooth/devices/value_formatters/TempoFormatter.h"

#include <algorithm>
#include <cmath>

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "platform/PrefKeys.h"
#include "platform/SettingsEnums.h"
#include "platform/SharedPrefs.h"

const TempoFormatter::DelayTable& TempoFormatter::delayMsTable() const {
    static const DelayTable table{0.07972789115646259, 0.16124716553287982, 0.5031292517006802,
                                  0.7398412698412699, 1.1972789115646258};
    return table;
}

int TempoFormatter::valueToMidi7Bit(double value) const {
    // Rounds down: 50 gives 63.5, is sent as 63 and reads back as about 49.6.
    return formatter_math::floorClamped(value / 100 * 127, 0, 127);
}

double TempoFormatter::percentageToTime(double percentage) const {
    const DelayTable& t = delayMsTable();
    const double p = std::isnan(percentage) ? 0.0 : std::clamp(percentage, 0.0, 100.0);
    // Each segment spans 25 positions: 30 gives q = 1.2, so 80 % of t[1] plus 20 % of t[2]. At 100
    // both indexes are 4, which keeps them inside the table.
    const double q = p / 25;
    const int i = static_cast<int>(std::floor(q));
    const int j = static_cast<int>(std::ceil(q));
    const double f = q - i;
    return t[i] * (1 - f) + t[j] * f;
}

double TempoFormatter::percentageToBPM(double percentage) const {
    return 60 / percentageToTime(percentage);
}

double TempoFormatter::timeToPercentage(double seconds) const {
    const DelayTable& t = delayMsTable();
    if (std::isnan(seconds) || seconds < t[0]) return 0;
    for (int k = 0; k < 4; ++k) {
        // The first upper bound above the time names the segment. A time halfway between t[1] and
        // t[2] gives 12.5 + 25 = 37.5.
        if (seconds < t[k + 1]) return (seconds - t[k]) * 25 / (t[k + 1] - t[k]) + 25 * k;
    }
    return 100;
}

double TempoFormatter::bpmToPercentage(double bpm) const {
    // Zero bpm divides to infinity and ends at 100; a negative tempo ends at 0.
    return timeToPercentage(60 / bpm);
}

bool TempoFormatter::showsBPM() {
    return SharedPrefs::instance().getInt(PrefKeys::timeUnit, 0) == static_cast<int>(TimeUnit::BPM);
}

QString TempoFormatter::toLabel(double value) const {
    if (showsBPM())
        return formatter_math::toFixed(percentageToBPM(value), 2) + QStringLiteral(" BPM");
    return formatter_math::toFixed(percentageToTime(value), 2) + QStringLiteral(" s");
}

double TempoFormatter::toHumanInput(double value) const {
    return showsBPM() ? percentageToBPM(value) : percentageToTime(value);
}

double TempoFormatter::fromHumanInput(double typed) const {
    return showsBPM() ? bpmToPercentage(typed) : timeToPercentage(typed);
}
