#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/SpareCoreThread.h"

#if defined(__linux__)
#include <sched.h>

// The thread is placed away from its maker only to start: what it runs may use every
// core its maker may, and it runs once.
TEST(SpareCoreThread, RunsOnceWithEveryCoreItsMakerMayUse) {
    cpu_set_t maker;
    ASSERT_EQ(sched_getaffinity(0, sizeof maker, &maker), 0);
    std::promise<cpu_set_t> ran;
    std::future<cpu_set_t> seen = ran.get_future();
    ASSERT_TRUE(startOnSpareCore([&ran] {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        (void)sched_getaffinity(0, sizeof cores, &cores);
        ran.set_value(cores);
    }));
    ASSERT_EQ(seen.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const cpu_set_t cores = seen.get();
    EXPECT_TRUE(CPU_EQUAL(&cores, &maker)) << "the thread kept a narrowed set of cores";
}
#endif
