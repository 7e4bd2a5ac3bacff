#pragma once

// What this process costs while it is left to its event loop: processor time and
// wake-ups (the context switches of all its threads) per second, on the real clock.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <ctime>

namespace process_idle {

inline double processCpuS() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Context switches of every thread of this process so far.
inline double contextSwitches() {
    double total = 0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile f(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.contains("ctxt_switches:")) continue;
            total += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        }
    }
    return total;
}

inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Idle {
    double cpuPercent = 0;  // of one core
    double wakeupsPerS = 0;
};

// The process left to its event loop for ms: what it costs per second.
inline Idle measureFor(int ms) {
    const double cpu0 = processCpuS(), switches0 = contextSwitches();
    QElapsedTimer wall;
    wall.start();
    runFor(ms);
    const double s = double(wall.nsecsElapsed()) / 1e9;
    const double switches1 = contextSwitches();
    return {100.0 * (processCpuS() - cpu0) / s, (switches1 - switches0) / s};
}

}  // namespace process_idle
