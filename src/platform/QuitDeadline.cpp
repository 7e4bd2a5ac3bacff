/*
 * Counts down a fixed allowance from the first start(); until then the whole of it remains.
 */
#include "platform/QuitDeadline.h"

#include <algorithm>
#include <optional>

#include "utilities/Scheduler.h"

namespace {
std::optional<qint64> g_startedAt;
}  // namespace

void QuitDeadline::start() {
    // Repeated calls keep the first moment, so they cannot extend the time.
    if (!g_startedAt) g_startedAt = Scheduler::instance().nowMs();
}

bool QuitDeadline::started() {
    return g_startedAt.has_value();
}

qint64 QuitDeadline::remainingMs() {
    if (!g_startedAt) return kForWritesMs;
    return std::max<qint64>(0, kForWritesMs - (Scheduler::instance().nowMs() - *g_startedAt));
}

void QuitDeadline::resetForTests() {
    g_startedAt.reset();
}
