/*
 * Feeds each input to one Lite-model rig whose state carries over between inputs.
 */
#include <cstdlib>

#include "LiteNotificationFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzLiteNotifications(LiteFuzzRig::instance(LiteFuzzRig::liteIndex), data, size))
        std::abort();
    return 0;
}
