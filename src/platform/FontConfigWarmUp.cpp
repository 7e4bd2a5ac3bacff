#include "platform/FontConfigWarmUp.h"

#include <thread>

#if TONEWELL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Never destroyed: a program that ends before its theme (a quit signal while the
// stores load) must not end on a thread still joinable.
std::thread*& worker() {
    static std::thread* thread = nullptr;
    return thread;
}

}  // namespace

void FontConfigWarmUp::start() {
#if TONEWELL_HAVE_FONTCONFIG
    if (worker()) return;
    // The configuration fontconfig makes current here is the one every later font
    // lookup of the process uses, Qt's included.
    worker() = new std::thread([] { (void)FcInit(); });
#endif
}

void FontConfigWarmUp::wait() {
    if (worker() && worker()->joinable()) worker()->join();
}
