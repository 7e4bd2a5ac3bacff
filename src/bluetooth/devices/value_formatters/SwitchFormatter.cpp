/*
 * Picks a switch's label by finding the closest listed midi value and using its index in the label
 * list.
 */
#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

#include <cmath>

int SwitchFormatter::nearestIndex(double value) const {
    const std::vector<int> values = midiValues();
    int best = 0;
    double bestDistance = INFINITY;
    for (size_t i = 0; i < values.size(); ++i) {
        const double d = std::fabs(values[i] - value);
        // Only a strictly smaller distance replaces the best: with 0, 32, 64, 96 the value 48
        // stays at 32. Comparisons with NaN are false, so index 0 remains.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

QString SwitchFormatter::toLabel(double value) const {
    const QStringList labels = labelValues();
    const int i = nearestIndex(value);
    // Gives an empty text if there are fewer labels than midi values.
    return i < labels.size() ? labels[i] : QString();
}
