#pragma once

#include <QString>
#include <optional>

// Reads a number the user typed. The C locale is used whatever the system's locale,
// so "1.5" means one and a half everywhere and "1,5" is refused rather than read as
// fifteen. Only finite numbers are given back: "nan" and "inf" are not values a
// slider or a setting can take.
std::optional<double> parseNumberInput(const QString& text);
