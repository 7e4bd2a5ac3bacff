#pragma once

#include <map>
#include <memory>
#include <utility>

#include "utilities/Scheduler.h"

// A scheduler whose clock only moves when the test says so. Installed for the
// lifetime of the object.
class VirtualScheduler final : public Scheduler {
public:
    VirtualScheduler() { Scheduler::setInstance(this); }
    ~VirtualScheduler() override { Scheduler::setInstance(nullptr); }

    TimerHandle singleShot(qint64 delayMs, std::function<void()> fn) override {
        return add(delayMs, 0, std::move(fn));
    }
    TimerHandle periodic(qint64 periodMs, std::function<void()> fn) override {
        return add(periodMs, periodMs > 0 ? periodMs : 1, std::move(fn));
    }
    qint64 nowMs() const override { return _now; }

    // Moves the clock forward by ms, running every timer that falls due, in time order.
    void advance(qint64 ms);
    // Runs what is due now (zero-delay timers), without moving the clock.
    void runDue() { advance(0); }
    // Number of timers still waiting.
    size_t pending() const;

private:
    struct Entry {
        std::shared_ptr<TimerHandle::State> state;
        qint64 period;
        std::function<void()> fn;
    };
    TimerHandle add(qint64 delay, qint64 period, std::function<void()> fn);

    qint64 _now = 0;
    quint64 _seq = 0;
    std::map<std::pair<qint64, quint64>, Entry> _queue;
};
