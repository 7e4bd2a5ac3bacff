#pragma once

// The start and end of a range chosen on a two-handle slider; the tempo trainer keeps
// its tempo range in this form too.
struct SliderRangeValues {
    double start = 0.0;
    double end = 0.0;

    SliderRangeValues operator*(double factor) const { return {start * factor, end * factor}; }
    bool operator==(const SliderRangeValues&) const = default;
};
