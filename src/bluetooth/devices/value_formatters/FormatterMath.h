#pragma once

#include <QString>

// Number conversions shared by the formatters and the payload code. Every conversion
// from a real to an integer goes through these, so NaN and infinities never reach a
// cast (undefined behaviour) and results stay inside the range the caller asks for.
namespace formatter_math {

// Nearest integer, halves away from zero.
double roundHalfAway(double x);

// floor(x), clamped to lo..hi; NaN gives lo.
int floorClamped(double x, int lo, int hi);
// roundHalfAway(x), clamped to lo..hi; NaN gives lo.
int roundClamped(double x, int lo, int hi);

// x when finite, otherwise fallback.
inline double finiteOr(double x, double fallback) {
    return (x - x == 0.0) ? x : fallback;
}

// Fixed-point text with the given number of decimals, halves away from zero, keeping
// the minus sign of a negative value that rounds to zero ("-0.0").
QString toFixed(double x, int decimals);

// The nearest integer (halves away from zero) as text, without a minus sign on zero.
QString roundedText(double x);

}  // namespace formatter_math
