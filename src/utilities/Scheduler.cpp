/*
 * Gives each timer a heap QTimer and a small state shared with its handles. A timeout runs the
 * callback only while that state is active; cancelling clears the flag, then stops the timer. The
 * timer holds its own reference to the state until it is destroyed, so it needs an event loop but
 * no handle.
 */
#include "utilities/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <climits>

// The flag falls and cancelFn is moved out before the call, so a repeated or nested cancel does
// nothing.
void TimerHandle::cancel() {
    if (!_state || !_state->active) return;
    _state->active = false;
    if (_state->cancelFn) {
        auto fn = std::move(_state->cancelFn);
        _state->cancelFn = nullptr;
        fn();
    }
}

bool TimerHandle::isActive() const {
    return _state && _state->active;
}

namespace {

class QtScheduler final : public Scheduler {
public:
    QtScheduler() { _clock.start(); }

    TimerHandle singleShot(qint64 delayMs, std::function<void()> fn) override {
        return start(delayMs, true, std::move(fn));
    }
    TimerHandle periodic(qint64 periodMs, std::function<void()> fn) override {
        return start(periodMs, false, std::move(fn));
    }
    qint64 nowMs() const override { return _clock.elapsed(); }
    qint64 nowUs() const override { return _clock.nsecsElapsed() / 1000; }

private:
    TimerHandle start(qint64 ms, bool once, std::function<void()> fn) {
        auto state = std::make_shared<TimerHandle::State>();
        auto* timer = new QTimer();
        timer->setSingleShot(once);
        timer->setTimerType(Qt::PreciseTimer);
        // QTimer takes an int: -5 becomes 0, and delays past INT_MAX ms (about 24 days) are cut to
        // it.
        timer->setInterval(static_cast<int>(std::clamp<qint64>(ms, 0, INT_MAX)));
        QPointer<QTimer> guard(timer);
        std::weak_ptr<TimerHandle::State> weak = state;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, once, weak, fn = std::move(fn)]() {
            auto s = weak.lock();
            if (!s || !s->active) {
                timer->deleteLater();
                return;
            }
            // Ended before fn runs, so inside fn the handle already reads inactive.
            if (once) {
                s->active = false;
                s->cancelFn = nullptr;
                timer->deleteLater();
            }
            fn();
        });
        // deleteLater, since fn may cancel its own timer while the closure holding fn still runs.
        state->cancelFn = [guard]() {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        };
        timer->start();
        // The state is kept alive by the timer's closure holder below so that a
        // dropped handle does not cancel the timer.
        auto keep = new std::shared_ptr<TimerHandle::State>(state);
        QObject::connect(timer, &QObject::destroyed, [keep]() { delete keep; });
        return TimerHandle(state);
    }

    QElapsedTimer _clock;
};

Scheduler* g_override = nullptr;

}  // namespace

// The clock starts at the first call without an override, so readings serve only as differences.
Scheduler& Scheduler::instance() {
    if (g_override) return *g_override;
    static QtScheduler qtScheduler;
    return qtScheduler;
}

// Timers already started stay with the scheduler that made them.
void Scheduler::setInstance(Scheduler* s) {
    g_override = s;
}
