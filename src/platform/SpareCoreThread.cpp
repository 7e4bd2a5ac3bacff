/*
 * Starts a detached thread whose first placement avoids the core its creator is running on. The
 * creator reads its own affinity mask, takes its current core out of a copy for the thread's
 * attributes, and passes the full mask along in a heap object. The new thread puts the full mask
 * back before it calls run. Outside Linux a plain detached std::thread does the work, without
 * placement.
 */
#include "platform/SpareCoreThread.h"

#include <memory>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#else
#include <thread>
#endif

#if defined(__linux__)
namespace {

struct Start {
    std::function<void()> run;
    cpu_set_t allowed;
    bool narrowed = false;
};

void* runStart(void* p) {
    std::unique_ptr<Start> start(static_cast<Start*>(p));
    if (start->narrowed)
        (void)pthread_setaffinity_np(pthread_self(), sizeof start->allowed, &start->allowed);
    start->run();
    return nullptr;
}

}  // namespace

bool startOnSpareCore(std::function<void()> run) {
    auto start = std::make_unique<Start>();
    start->run = std::move(run);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    (void)pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    const int here = sched_getcpu();
    CPU_ZERO(&start->allowed);
    // With cores 0 to 3 allowed and the caller on 2, the thread starts on 0, 1 or 3. With one
    // allowed core, removing it would leave an empty mask, so placement is skipped.
    if (here >= 0 && sched_getaffinity(0, sizeof start->allowed, &start->allowed) == 0 &&
        CPU_ISSET(here, &start->allowed) && CPU_COUNT(&start->allowed) > 1) {
        cpu_set_t away = start->allowed;
        CPU_CLR(here, &away);
        start->narrowed = pthread_attr_setaffinity_np(&attr, sizeof away, &away) == 0;
    }
    pthread_t thread;
    const int started = pthread_create(&thread, &attr, runStart, start.get());
    (void)pthread_attr_destroy(&attr);
    if (started != 0) return false;
    (void)start.release();  // the thread owns it now
    return true;
}
#else
bool startOnSpareCore(std::function<void()> run) {
    try {
        std::thread(std::move(run)).detach();
        return true;
    } catch (...) {
        return false;
    }
}
#endif
