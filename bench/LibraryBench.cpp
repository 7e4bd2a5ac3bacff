// The preset library against the bare cost of nlohmann on the same JSON, on a library
// of 10,000 presets (100 categories of 100), each preset shaped like a Rodu Vod channel
// preset with the settings of its slots' other effects.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>

#include "platform/FileRewriter.h"
#include "platform/PresetLibraryCodec.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "utilities/Uuid.h"

namespace {

constexpr int kCategories = 100;
constexpr int kPresetsPerCategory = 100;

const char* const kParamKeys[] = {"gain",     "master", "bass",     "middle", "treble",
                                  "presence", "level",  "decay",    "mix",    "rate",
                                  "depth",    "time",   "feedback", "tone"};

Json makePreset(std::mt19937& rng, int n) {
    const char* slots[] = {"gate", "comp", "efx", "amp", "eq", "cabinet", "mod", "delay", "reverb"};
    const int inactive[] = {0, 3, 15, 20, 5, 0, 12, 8, 10};
    auto value = [&] { return static_cast<double>(rng() % 1001) / 10.0; };
    Json p = Json::object();
    p["channel"] = n % 7;
    p["product_id"] = "mighty_plug_pro";
    p["version"] = 0;
    p["volume"] = 0.0;
    Json others = Json::object();
    for (int s = 0; s < 9; ++s) {
        Json slot = Json::object();
        slot["fx_type"] = static_cast<int>(rng() % 20);
        slot["enabled"] = rng() % 2 == 0;
        for (int k = 0; k < 5; ++k) slot[kParamKeys[(s + k) % 14]] = value();
        p[slots[s]] = std::move(slot);
        if (inactive[s] == 0) continue;
        Json list = Json::array();
        for (int e = 0; e < inactive[s]; ++e) {
            Json fx = Json::object();
            fx["fx_type"] = e;
            for (int k = 0; k < 4; ++k) fx[kParamKeys[(e + k) % 14]] = value();
            list.push_back(std::move(fx));
        }
        others[slots[s]] = std::move(list);
    }
    p["inactiveEffects"] = std::move(others);
    p["name"] = "Preset " + std::to_string(n);
    p["uuid"] = uuidV4().toStdString();
    return p;
}

const QByteArray& libraryFile() {
    static const QByteArray bytes = [] {
        std::mt19937 rng(7);
        Json lib = {{"Version", 2}, {"Categories", Json::array()}};
        for (int c = 0; c < kCategories; ++c) {
            Json cat = {{"name", "Category " + std::to_string(c)},
                        {"uuid", uuidV4().toStdString()},
                        {"presets", Json::array()}};
            for (int i = 0; i < kPresetsPerCategory; ++i)
                cat["presets"].push_back(makePreset(rng, c * kPresetsPerCategory + i));
            lib["Categories"].push_back(std::move(cat));
        }
        return json_util::dumpBytes(lib);
    }();
    return bytes;
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

size_t heapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1.
long statusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// Makes VmHWM start again from the present resident size.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Start-up's wait: decoding the file, by the whole tree (what decode() falls back on)
// and by decode() itself, with the heap the library holds afterwards and the peak of
// resident memory above what the process had before (the file's bytes included).
void LibraryDecode(benchmark::State& state) {
    const QByteArray& file = libraryFile();
    const bool wholeTree = state.range(0) == 0;
    double ms = 0, heldBytes = 0, peakBytes = 0;
    for (auto _ : state) {
        const size_t heapBefore = heapInUse();
        const long residentBefore = statusKb("VmRSS:");
        resetPeakResident();
        const auto t = std::chrono::steady_clock::now();
        DecodedLibrary lib = wholeTree ? PresetLibraryCodec::decodeWholeTree(file)
                                       : PresetLibraryCodec::decode(file);
        ms += msSince(t);
        peakBytes =
            std::max(peakBytes, 1024.0 * static_cast<double>(statusKb("VmHWM:") - residentBefore));
        heldBytes = static_cast<double>(heapInUse() - heapBefore);
        if (!lib.readable || PresetLibraryCodec::encode(lib.categories) != file)
            state.SkipWithError("the decoded library does not rewrite to the file");
    }
    state.counters["decode_ms"] = ms / static_cast<double>(state.iterations());
    state.counters["held_MB"] = heldBytes / 1e6;
    state.counters["peak_above_start_MB"] = peakBytes / 1e6;
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.SetLabel(wholeTree ? "whole tree" : "decode");
}
BENCHMARK(LibraryDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Load and rewrite through the library, side by side with a bare parse and dump.
void LibraryVsBareParseDump(benchmark::State& state) {
    const QByteArray& file = libraryFile();
    const std::string text(file.constData(), static_cast<size_t>(file.size()));
    double bareParse = 0, bareDump = 0, load = 0, rewrite = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        Json doc = Json::parse(text);
        bareParse += msSince(t);
        t = std::chrono::steady_clock::now();
        std::string out = doc.dump();
        bareDump += msSince(t);
        benchmark::DoNotOptimize(out);
        doc = Json();

        t = std::chrono::steady_clock::now();
        DecodedLibrary lib = PresetLibraryCodec::decode(file);
        load += msSince(t);
        t = std::chrono::steady_clock::now();
        QByteArray bytes = PresetLibraryCodec::encode(lib.categories);
        rewrite += msSince(t);
        benchmark::DoNotOptimize(bytes);
        if (bytes != file) state.SkipWithError("the rewrite differs from the file");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_parse_ms"] = bareParse / n;
    state.counters["bare_dump_ms"] = bareDump / n;
    state.counters["lib_load_ms"] = load / n;
    state.counters["lib_rewrite_ms"] = rewrite / n;
    state.counters["ratio_load+rewrite/bare"] = (load + rewrite) / (bareParse + bareDump);
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(LibraryVsBareParseDump)->Unit(benchmark::kMillisecond)->Iterations(3);

// Memory the loaded library holds, next to the file size (and to a bare tree).
void LibraryMemory(benchmark::State& state) {
    const QByteArray& file = libraryFile();
    double libBytes = 0, treeBytes = 0;
    for (auto _ : state) {
        size_t before = heapInUse();
        {
            DecodedLibrary lib = PresetLibraryCodec::decode(file);
            libBytes = static_cast<double>(heapInUse() - before);
            benchmark::DoNotOptimize(lib);
        }
        before = heapInUse();
        {
            Json doc = Json::parse(file.constData(), file.constData() + file.size());
            treeBytes = static_cast<double>(heapInUse() - before);
            benchmark::DoNotOptimize(doc);
        }
    }
    const double fileBytes = static_cast<double>(file.size());
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["library_MB"] = libBytes / 1e6;
    state.counters["library/file"] = libBytes / fileBytes;
    state.counters["bare_tree/file"] = treeBytes / fileBytes;
}
BENCHMARK(LibraryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A loaded 10,000-preset library in a temporary data folder.
class LoadedLibrary {
public:
    LoadedLibrary() {
        PresetsStorage::resetForTests();
        QFile f(_dir.file("presets.json"));
        f.open(QIODevice::WriteOnly);
        f.write(libraryFile());
        f.close();
        bool done = false;
        PresetsStorage::instance().init([&] { done = true; });
        spinUntil([&] { return done; }, 120000);
    }
    ~LoadedLibrary() {
        FileRewriter::waitAllIdle(120000);
        PresetsStorage::resetForTests();
    }
    PresetsStorage& storage() { return PresetsStorage::instance(); }

private:
    TempDataDir _dir;
};

// One library operation as the screens call it: it returns at once; the encoding
// follows on a later turn of the event loop (coalesced) and the disk write runs on a
// worker thread, neither of which is inside this timing.
void LibraryOperation(benchmark::State& state) {
    LoadedLibrary lib;
    PresetsStorage& s = lib.storage();
    const QString lastCategory = s.categoryNames().back();
    const auto last = s.categories().back()->presets().back();
    const QString lastUuid = last->uuid();
    const Json edited = last->copyMap();
    int i = 0;
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:  // overwrite the library's last preset
                benchmark::DoNotOptimize(s.savePreset(edited, last->name(), lastCategory));
                break;
            case 1:  // rename the last preset
                s.renamePreset(*last, QStringLiteral("Renamed %1").arg(i++ % 2));
                break;
            case 2:  // move the last preset to the front of its category and back
                s.reorderPresets(i % 2 == 0 ? kPresetsPerCategory - 1 : 0, kCategories - 1,
                                 i % 2 == 0 ? 0 : kPresetsPerCategory - 1, kCategories - 1);
                ++i;
                break;
            case 3:  // the hotkeys' step from the last preset
                benchmark::DoNotOptimize(
                    s.findAdjacentPreset(lastUuid, true, PresetChangeDirection::next));
                break;
            case 4:  // a jam-track event's lookup
                benchmark::DoNotOptimize(s.findPresetByUuid(lastUuid));
                break;
        }
    }
    static const char* names[] = {"savePreset overwrite", "renamePreset", "reorderPresets",
                                  "findAdjacentPreset", "findPresetByUuid"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(LibraryOperation)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// What a write costs the event loop (taking the snapshot), and what runs on the worker.
void LibraryWrite(benchmark::State& state) {
    LoadedLibrary lib;
    PresetsStorage& s = lib.storage();
    double snapshotMs = 0, buildMs = 0, diskMs = 0;
    const QString target =
        QDir(QDir::tempPath()).filePath(QStringLiteral("tonewell-bench-presets.json"));
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        auto produce = PresetLibraryCodec::snapshot(s.categories());
        snapshotMs += msSince(t);
        t = std::chrono::steady_clock::now();
        QByteArray bytes = produce();
        buildMs += msSince(t);
        t = std::chrono::steady_clock::now();
        FileRewriter::writeAtomically(target, bytes);
        diskMs += msSince(t);
    }
    QFile::remove(target);
    const double n = static_cast<double>(state.iterations());
    state.counters["event_loop_snapshot_ms"] = snapshotMs / n;
    state.counters["worker_build_ms"] = buildMs / n;
    state.counters["worker_disk_write_ms"] = diskMs / n;
}
BENCHMARK(LibraryWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
