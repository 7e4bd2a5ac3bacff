#pragma once

#include <QString>

// The one rule for a file name the program suggests from a user's name (a preset, a
// category): the name can never leave the folder it is saved in, hide the file or be
// empty.
//   - Blanks around the name go.
//   - Path separators, the characters desktops refuse in names (: * ? " < > |) and
//     control characters become "_".
//   - Leading dots go (a hidden file; "." and ".." name folders).
//   - The name is cut to maxSafeNameLength UTF-16 units, never inside a character of
//     two units.
//   - When nothing is left, fallback stands in.
// extension is added after all that.
inline constexpr int maxSafeNameLength = 100;
QString safeFileName(const QString& name, const QString& fallback, const QString& extension);
