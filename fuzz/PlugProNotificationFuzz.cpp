/*
 * Aborts on a broken notification invariant; rig state carries over between inputs.
 */
#include <cstdlib>

#include "PlugProNotificationFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzPlugProNotifications(PlugProFuzzRig::instance(), data, size)) std::abort();
    return 0;
}
