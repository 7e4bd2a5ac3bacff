#include "bluetooth/devices/value_formatters/FormatterMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace formatter_math {

double roundHalfAway(double x) {
    return std::round(x);
}

int floorClamped(double x, int lo, int hi) {
    if (!(x >= lo)) return lo;  // also NaN
    if (x >= hi) return hi;
    // A value read from a control change m, scaled back, lands a few ulps below m for
    // some m (31 / 127 * 100 / 100 * 127 = 30.999999999999996); without the tolerance
    // it would go back to the amplifier one step lower. A value a user sets is never
    // that close to a step from below, so it still rounds down.
    const double tolerance = 8 * std::numeric_limits<double>::epsilon() * std::fabs(x);
    return std::min(hi, static_cast<int>(std::floor(x + tolerance)));
}

int roundClamped(double x, int lo, int hi) {
    if (std::isnan(x)) return lo;
    const double r = std::round(x);
    if (r <= lo) return lo;
    if (r >= hi) return hi;
    return static_cast<int>(r);
}

QString toFixed(double x, int decimals) {
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (decimals < 0) decimals = 0;
    if (decimals > 20) decimals = 20;
    // printf rounds the exact binary value, which is right except on an exact tie,
    // where it rounds to even. A tie is exact only when x * 10^n is a half integer
    // with no rounding error in the product; those round away from zero here.
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    if (std::fabs(scaled) < 9.0e15 && std::fabs(scaled - std::trunc(scaled)) == 0.5 &&
        std::fma(x, scale, -scaled) == 0.0) {
        const double away = scaled > 0 ? std::ceil(scaled) : std::floor(scaled);
        const bool negative = x < 0;
        QString digits = QString::number(static_cast<qint64>(std::fabs(away)));
        if (decimals > 0) {
            while (digits.size() <= decimals) digits.prepend(QLatin1Char('0'));
            digits.insert(digits.size() - decimals, QLatin1Char('.'));
        }
        return negative ? QLatin1Char('-') + digits : digits;
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return QString::fromLatin1(buf);
}

QString roundedText(double x) {
    return toFixed(std::round(x) + 0.0, 0);
}

}  // namespace formatter_math
