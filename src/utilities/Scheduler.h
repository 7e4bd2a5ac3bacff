#pragma once

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>

// Every timer and delay of the program goes through the one Scheduler, so tests can
// run minutes of amplifier traffic in virtual time. Production uses QTimer.
//
// A TimerHandle cancels its timer when cancelled or when the last copy is reset;
// dropping a handle without cancel() leaves the timer running (fire-and-forget).
class TimerHandle {
public:
    TimerHandle() = default;
    void cancel();
    bool isActive() const;
    explicit operator bool() const { return isActive(); }

    struct State {
        bool active = true;
        std::function<void()> cancelFn;
    };
    explicit TimerHandle(std::shared_ptr<State> s) : _state(std::move(s)) {}

private:
    std::shared_ptr<State> _state;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs fn once after delayMs (0 means on a later turn of the event loop).
    virtual TimerHandle singleShot(qint64 delayMs, std::function<void()> fn) = 0;
    // Runs fn every periodMs until cancelled.
    virtual TimerHandle periodic(qint64 periodMs, std::function<void()> fn) = 0;
    // Milliseconds on a monotonic clock.
    virtual qint64 nowMs() const = 0;
    // The same clock in microseconds, for what measures intervals finer than a
    // millisecond (tap tempo). Clocks without the resolution scale their milliseconds.
    virtual qint64 nowUs() const { return nowMs() * 1000; }

    // The scheduler in use: a QTimer scheduler unless a test installed another one.
    static Scheduler& instance();
    // Installs s (not owned) as the scheduler; nullptr returns to the QTimer one.
    static void setInstance(Scheduler* s);
};
