/*
 * Aborts when a payload round trip fails, which libFuzzer reports as a crash.
 */
#include <cstdlib>

#include "PayloadReaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzPayloadReader(data, size)) std::abort();
    return 0;
}
