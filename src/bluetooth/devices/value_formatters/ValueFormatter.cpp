/*
 * Replaces a non-finite value by the kind's own virtual min(), for example 20 for the low cut.
 */
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

#include "bluetooth/devices/value_formatters/FormatterMath.h"

double ValueFormatter::finiteValue(double value) const {
    return formatter_math::finiteOr(value, min());
}
