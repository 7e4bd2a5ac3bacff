#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

// Turns a series of taps into a tempo. Every tap source of the program (the drum tap
// button, the effect editor's tap button, the tap hotkeys) feeds the same series, so
// a tap on one continues the series of another when it comes soon enough.
//
// Tap times come from the Scheduler clock, so tests tap in virtual time.
class DelayTapTimer {
public:
    // A pause longer than this before a tap starts a new series.
    static constexpr qint64 maxPauseMs = 1800;
    static constexpr int maxTaps = 20;

    // Records a tap now.
    static void addClickTime();
    // The mean interval between the recorded taps in milliseconds; none with fewer
    // than two taps.
    static std::optional<double> calculate();
    // The tapped tempo in BPM; none when calculate() gives none.
    static std::optional<double> calculateBpm();

    // Forgets every tap (tests).
    static void reset();

private:
    static std::vector<qint64>& timeArray();
};
