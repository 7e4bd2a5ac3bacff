#pragma once

#include <QLatin1String>
#include <QString>
#include <cstddef>
#include <system_error>

// Pieces of the sentences the program tells the user, shared by the stores.

// "1 preset", "2 presets".
inline QString counted(size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The system's own words for an errno value.
inline QString systemReason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}
