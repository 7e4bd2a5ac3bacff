/*
 * Turns a false result from the QR import check into a crash.
 */
#include <cstdlib>

#include "QRImportFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzQRImport(data, size)) std::abort();
    return 0;
}
