/*
 * Checks how VirtualScheduler runs timers: its time stands still until advance moves it, and due
 * callbacks run inside that call. Once constructed, it is what Scheduler::instance() returns, so
 * timers started there follow its time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/VirtualScheduler.h"

TEST(VirtualScheduler, RunsTimersInTimeOrderAndOnlyWhenDue) {
    VirtualScheduler clock;
    std::vector<int> fired;
    auto late = Scheduler::instance().singleShot(200, [&] { fired.push_back(200); });
    auto early = Scheduler::instance().singleShot(50, [&] { fired.push_back(50); });
    clock.advance(49);
    EXPECT_TRUE(fired.empty());
    clock.advance(1);
    EXPECT_EQ(fired, (std::vector<int>{50}));
    EXPECT_FALSE(early.isActive());
    clock.advance(1000);
    EXPECT_EQ(fired, (std::vector<int>{50, 200}));
    EXPECT_EQ(clock.nowMs(), 1050);
}

TEST(VirtualScheduler, CancelledAndPeriodicTimers) {
    VirtualScheduler clock;
    int ticks = 0, cancelled = 0;
    auto tick = Scheduler::instance().periodic(15, [&] { ++ticks; });
    auto gone = Scheduler::instance().singleShot(10, [&] { ++cancelled; });
    gone.cancel();
    // Ticks fall at 15, 30 and 45 ms; one due exactly at the end of the advance still runs.
    clock.advance(45);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(cancelled, 0);
    tick.cancel();
    clock.advance(100);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.pending(), 0u);
}

TEST(VirtualScheduler, TimerStartedByATimerRunsInTheSameAdvanceWhenDue) {
    VirtualScheduler clock;
    std::vector<qint64> at;
    Scheduler::instance().singleShot(1000, [&] {
        at.push_back(clock.nowMs());
        Scheduler::instance().singleShot(1000, [&] { at.push_back(clock.nowMs()); });
    });
    // Each callback sees its own due time, not the end of the advance: 1000, then 1000 + 1000 =
    // 2000, still within 2500.
    clock.advance(2500);
    EXPECT_EQ(at, (std::vector<qint64>{1000, 2000}));
}
