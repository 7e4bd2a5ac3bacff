#include "utilities/DelayTapTimer.h"

#include "utilities/Scheduler.h"

std::vector<qint64>& DelayTapTimer::times() {
    static std::vector<qint64> list;
    return list;
}

void DelayTapTimer::addClickTime() {
    auto& list = times();
    const qint64 now = Scheduler::instance().nowUs();
    // Whole milliseconds, fraction dropped: a pause of exactly the limit keeps the series.
    if (!list.empty() && (now - list.back()) / 1000 > maxPauseMs) list.clear();
    list.push_back(now);
    while (list.size() > maxTaps) list.erase(list.begin());
}

std::optional<double> DelayTapTimer::calculate() {
    const auto& list = times();
    if (list.size() < 2) return std::nullopt;
    qint64 sum = 0;
    // Each interval is cut to whole milliseconds on its own before the mean.
    for (size_t i = 1; i < list.size(); ++i) sum += (list[i] - list[i - 1]) / 1000;
    return double(sum) / double(list.size() - 1);
}

std::optional<double> DelayTapTimer::calculateBpm() {
    const std::optional<double> ms = calculate();
    // Taps within one millisecond would give an endless tempo.
    if (!ms || *ms <= 0) return std::nullopt;
    return 60.0 / (*ms / 1000.0);
}
