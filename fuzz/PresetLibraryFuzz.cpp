/*
 * Aborts when the preset decoders disagree, so libFuzzer keeps that input.
 */
#include <cstdlib>

#include "PresetLibraryFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzPresetLibrary(data, size)) std::abort();
    return 0;
}
