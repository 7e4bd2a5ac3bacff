#pragma once

#include <QString>

// The longest name the user can give anything the program keeps: a preset, a category, a
// track, a setlist, a cabinet, a hotkey. Far longer than any real name, short enough that
// no list row, dialog or data file suffers from one (a file limits how much it takes).
inline constexpr int maxNameLength = 200;

// name cut to at most length UTF-16 units, never inside a character of two units.
QString cutName(const QString& name, int length = maxNameLength);
