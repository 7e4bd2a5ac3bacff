#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <functional>

// Runs the event loop (and lets worker threads finish) until cond holds. For work
// that really happens on other threads (file reads and writes), never for timers:
// timers run on the VirtualScheduler. Returns false after timeoutMs of real time.
inline bool spinUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThreadPool::globalInstance()->waitForDone(1);
    }
    return true;
}
