#pragma once

#include <QString>

// The three tone controls of the drum machine.
enum class DrumsToneControl { bass = 0, middle = 1, treble = 2 };

// "DrumsToneControl." followed by the value name.
inline QString toString(DrumsToneControl control) {
    switch (control) {
        case DrumsToneControl::bass:
            return QStringLiteral("DrumsToneControl.bass");
        case DrumsToneControl::middle:
            return QStringLiteral("DrumsToneControl.middle");
        case DrumsToneControl::treble:
            return QStringLiteral("DrumsToneControl.treble");
    }
    return QString();
}
