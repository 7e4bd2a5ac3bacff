#include "utilities/DelayTapTimer.h"

#include "utilities/Scheduler.h"

std::vector<qint64>& DelayTapTimer::timeArray() {
    static std::vector<qint64> taps;
    return taps;
}

void DelayTapTimer::addClickTime() {
    auto& taps = timeArray();
    const qint64 now = Scheduler::instance().nowMs();
    if (!taps.empty() && now - taps.back() > maxPauseMs) taps.clear();
    taps.push_back(now);
    while (int(taps.size()) > maxTaps) taps.erase(taps.begin());
}

std::optional<double> DelayTapTimer::calculate() {
    const auto& taps = timeArray();
    if (taps.size() < 2) return std::nullopt;
    qint64 sum = 0;
    for (size_t i = 1; i < taps.size(); ++i) sum += taps[i] - taps[i - 1];
    return double(sum) / double(taps.size() - 1);
}

std::optional<double> DelayTapTimer::calculateBpm() {
    const std::optional<double> ms = calculate();
    if (!ms || *ms <= 0) return std::nullopt;
    return 60.0 / (*ms / 1000.0);
}

void DelayTapTimer::reset() {
    timeArray().clear();
}
