/*
 * Converts a tuner mode to its text name and finds the mode for a code from the amplifier.
 */
#include "bluetooth/devices/features/TunerMode.h"

QString TunerMode::toString() const {
    switch (_value) {
        case chromatic:
            return QStringLiteral("TunerMode.chromatic");
        case guitarStandard:
            return QStringLiteral("TunerMode.guitarStandard");
        case guitarCompensated:
            return QStringLiteral("TunerMode.guitarCompensated");
        case bass:
            return QStringLiteral("TunerMode.bass");
    }
    return QString();
}

std::optional<TunerMode> TunerMode::getByMode(int code) {
    // Code 1 passes chromatic (0) and guitarStandard (2) and stops at guitarCompensated; code 4
    // matches nothing.
    for (Value v : values())
        if (TunerMode(v).mode() == code) return TunerMode(v);
    return std::nullopt;
}
