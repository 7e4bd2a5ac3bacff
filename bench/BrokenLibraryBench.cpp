// Start-up's library load of a 200 MB library, side by side with the same library broken
// near its end (it breaks off inside a text, as a file cut short by a full disk does).
// A broken file must fail in about the time the valid one takes to load: the window
// waits for either.
//
// Each load is PresetsStorage::init on a folder holding the file, from the first read to
// the loaded library (for the broken one: moved aside and an empty library).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <string>

#include "BenchPresetLibrary.h"
#include "platform/PresetsStorage.h"
#include "platform/UserNotices.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "utilities/DebugPrint.h"

namespace {

// About 200 MB of presets.
constexpr int kLibraryPresets = 43000;

const QByteArray& validLibrary() {
    static const QByteArray bytes = bench_library::repeatedLibraryFile(kLibraryPresets);
    return bytes;
}

// The valid library cut off inside the name of its last preset.
const QByteArray& brokenLibrary() {
    static const QByteArray bytes = [] {
        const QByteArray& valid = validLibrary();
        const qsizetype lastName = valid.lastIndexOf("\"name\":\"Preset ");
        return valid.left(lastName + 12);
    }();
    return bytes;
}

double loadMs(const TempDataDir& dir, const QByteArray& file, bool* readable) {
    QFile out(dir.file("presets.json"));
    if (out.open(QIODevice::WriteOnly)) out.write(file);
    out.close();
    PresetsStorage::resetForTests();
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    PresetsStorage::instance().init([&] { done = true; });
    spinUntil([&] { return done; }, 600000);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    *readable = !PresetsStorage::instance().categories().empty();
    PresetsStorage::resetForTests();
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
    return ms;
}

void LibraryLoadValidAndBrokenNearItsEnd(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    const TempDataDir dir;
    const QByteArray& valid = validLibrary();
    const QByteArray& broken = brokenLibrary();
    double validMs = 0, brokenMs = 0, worstRatio = 0, bestRatio = 1e9;
    bool validFirst = true;
    for (auto _ : state) {
        bool validReadable = false, brokenReadable = true;
        double v = 0, b = 0;
        // Alternating the order keeps the file cache and the allocator from favouring one.
        if (validFirst) {
            v = loadMs(dir, valid, &validReadable);
            b = loadMs(dir, broken, &brokenReadable);
        } else {
            b = loadMs(dir, broken, &brokenReadable);
            v = loadMs(dir, valid, &validReadable);
        }
        validFirst = !validFirst;
        if (!validReadable || brokenReadable) {
            state.SkipWithError("the valid library did not load or the broken one did");
            break;
        }
        validMs += v;
        brokenMs += b;
        worstRatio = std::max(worstRatio, b / v);
        bestRatio = std::min(bestRatio, b / v);
        UserNotices::instance().take();
    }
    DebugConsole::setEchoToStderr(true);
    const double n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(valid.size()) / 1e6;
    state.counters["valid_ms"] = validMs / n;
    state.counters["broken_ms"] = brokenMs / n;
    state.counters["ratio"] = brokenMs / validMs;
    state.counters["ratio_min"] = bestRatio;
    state.counters["ratio_max"] = worstRatio;
}
BENCHMARK(LibraryLoadValidAndBrokenNearItsEnd)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
