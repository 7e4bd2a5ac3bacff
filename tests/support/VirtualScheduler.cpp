/*
 * Runs timers in virtual time from a queue ordered by due time, then by order of adding. advance()
 * sets the clock to each timer's due time before calling it. Timers added by a callback run in the
 * same call if they fall due by its target.
 */
#include "support/VirtualScheduler.h"

TimerHandle VirtualScheduler::add(qint64 delay, qint64 period, std::function<void()> fn) {
    auto state = std::make_shared<TimerHandle::State>();
    _queue.emplace(std::make_pair(_now + std::max<qint64>(0, delay), _seq++),
                   Entry{state, period, std::move(fn)});
    return TimerHandle(state);
}

void VirtualScheduler::advance(qint64 ms) {
    const qint64 target = _now + std::max<qint64>(0, ms);
    while (!_queue.empty()) {
        auto it = _queue.begin();
        if (it->first.first > target) break;
        Entry e = std::move(it->second);
        _now = std::max(_now, it->first.first);
        // Removed before the callback runs, because the callback may add timers to the queue.
        _queue.erase(it);
        if (!e.state->active) continue;
        if (e.period > 0) {
            // Queued again before the call, sharing its state, so a periodic callback can cancel
            // its own next run.
            _queue.emplace(std::make_pair(_now + e.period, _seq++), Entry{e.state, e.period, e.fn});
        } else {
            e.state->active = false;
        }
        e.fn();
    }
    _now = target;
}

size_t VirtualScheduler::pending() const {
    size_t n = 0;
    for (const auto& [key, e] : _queue)
        if (e.state->active) ++n;
    return n;
}
