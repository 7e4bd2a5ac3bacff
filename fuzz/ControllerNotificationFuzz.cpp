/*
 * Turns a broken controller invariant into an abort, which libFuzzer reports as a crash.
 */
#include <cstdlib>

#include "ControllerNotificationFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzControllerInput(ControllerFuzzRig::instance(), data, size)) std::abort();
    return 0;
}
