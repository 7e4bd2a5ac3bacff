#include "platform/FontConfigWarmUp.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#if TONEWELL_HAVE_FONTCONFIG
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

namespace {

struct Read {
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false;
    bool done = false;

    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ended.notify_all();
    }
};

// Never destroyed: a program that ends before its theme (a quit signal while the
// stores load) must not end on a thread still running, nor on a lock gone.
Read& read() {
    static Read* r = new Read();
    return *r;
}

#if TONEWELL_HAVE_FONTCONFIG
using Init = FcBool (*)();

// fontconfig's own FcInit, behind the one below. It makes the configuration it reads
// current only where no other thread made one first, so a second read is wasted time,
// never a second configuration. Looked up by start() before the worker runs: dlsym
// takes the dynamic loader's lock, which the application object holds while it loads
// its platform plugin.
Init libraryFcInit() {
    static const Init next = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "FcInit"));
    return next;
}
#endif

}  // namespace

void FontConfigWarmUp::start() {
#if TONEWELL_HAVE_FONTCONFIG
    Read& r = read();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.started) return;
        r.started = true;
    }
    const Init init = libraryFcInit();
    try {
        std::thread([&r, init] {
            if (init) (void)init();
            r.end();
        }).detach();
    } catch (...) {
        r.end();  // no thread: the first font reads the configuration itself
    }
#endif
}

void FontConfigWarmUp::wait() {
    Read& r = read();
    std::unique_lock<std::mutex> lock(r.mutex);
    r.ended.wait(lock, [&r] { return !r.started || r.done; });
}

#if TONEWELL_HAVE_FONTCONFIG
// Qt's font database reads the configuration through FcInit the first time a text is
// measured, wherever in the window's making that is. This definition, found before the
// library's, makes that first use wait for the worker's read instead of starting a second
// one beside it.
extern "C" FcBool FcInit(void) {
    FontConfigWarmUp::wait();
    const Init init = libraryFcInit();
    return init ? init() : FcFalse;
}
#endif
