#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

// Turns taps into a tempo. Every tap source of the program (the drum tempo button, the
// delay's Tap button, the tap hotkeys) feeds the same list, so a tap on one continues a
// series started on another. Times come from the Scheduler's clock in microseconds.
class DelayTapTimer {
public:
    DelayTapTimer() = delete;

    // A pause longer than this before a tap starts a new series.
    static constexpr qint64 maxPauseMs = 1800;
    // Taps kept for the mean.
    static constexpr size_t maxTaps = 20;

    // Records a tap now.
    static void addClickTime();
    // The mean interval of the recorded taps in milliseconds; none with fewer than two.
    static std::optional<double> calculate();
    // The same as a tempo in beats per minute (not made whole); none for a mean of 0.
    static std::optional<double> calculateBpm();

    // Tap times, oldest first, in microseconds.
    static const std::vector<qint64>& timeArray() { return times(); }
    // Forgets every tap (tests start from an empty series).
    static void reset() { times().clear(); }

private:
    static std::vector<qint64>& times();
};
