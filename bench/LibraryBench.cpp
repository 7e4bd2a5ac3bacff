// The preset library against the bare cost of nlohmann and of a simdjson On-Demand pass
// on the same JSON, on a library of 10,000 presets (100 categories of 100; 1,000 and
// 50,000 too for the decode's scaling), each preset shaped like an amplifier's channel
// preset with the settings of its slots' other effects.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchPresetLibrary.h"
#include "BenchStats.h"
#include "SimdjsonPass.h"
#include "platform/FileRewriter.h"
#include "platform/PresetLibraryCodec.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"

namespace {

using bench_stats::median;
using bench_stats::msSince;

constexpr int kCategories = 100;

using bench_library::kPresetsPerCategory;

const QByteArray& libraryFile() {
    static const QByteArray bytes =
        bench_library::libraryFile(kCategories * kPresetsPerCategory, 7);
    return bytes;
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1.
long statusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// Bytes the allocator has handed out (in every arena, and in mapped blocks), after
// handing freed pages back.
double heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// Start-up's decode holds the presets' texts in the file's bytes (packed after the first
// frame): in the benchmarks the bytes are the benchmark's own, alive throughout.
std::shared_ptr<const void> holderOf(const QByteArray& file) {
    return std::shared_ptr<const void>(&file, [](const void*) {});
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
        const double heldBefore = heapInUse();
        const long residentBefore = statusKb("VmRSS:");
        resetPeakResident();
        const auto t = std::chrono::steady_clock::now();
        DecodedLibrary lib = wholeTree ? PresetLibraryCodec::decodeWholeTree(file)
                                       : PresetLibraryCodec::decode(file, holderOf(file));
        ms += msSince(t);
        peakBytes =
            std::max(peakBytes, 1024.0 * static_cast<double>(statusKb("VmHWM:") - residentBefore));
        heldBytes = heapInUse() - heldBefore;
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

// A 10,000-preset library as editors and other programs space JSON, against the same
// library compact, decoded in turn in this process (target: the spaced decode within 1.2
// times the compact one, which the first start after such a file waits for): range 0 is
// ", " and ": " between tokens, range 1 the whole file pretty-printed with an indent of 4.
void LibraryDecodeSpaced(benchmark::State& state) {
    const QByteArray compact = bench_library::repeatedLibraryFile(10000);
    const std::optional<Json> doc = json_util::parse(compact);
    const QByteArray spaced = state.range(0) == 0 ? bench_library::spacedOut(compact)
                                                  : QByteArray::fromStdString(doc->dump(4));
    {
        DecodedLibrary check = PresetLibraryCodec::decode(spaced, holderOf(spaced));
        if (!check.readable || !check.onlySpacingDiffers || check.presetsKeptAsWritten != 10000 ||
            PresetLibraryCodec::encode(check.categories) != compact) {
            state.SkipWithError("the spaced library is not read as the compact one");
            return;
        }
    }
    std::vector<double> spacedMs, compactMs, ratios;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        std::optional<DecodedLibrary> a(PresetLibraryCodec::decode(compact, holderOf(compact)));
        compactMs.push_back(msSince(t));
        a.reset();
        t = std::chrono::steady_clock::now();
        std::optional<DecodedLibrary> b(PresetLibraryCodec::decode(spaced, holderOf(spaced)));
        spacedMs.push_back(msSince(t));
        b.reset();
        ratios.push_back(spacedMs.back() / compactMs.back());
    }
    state.counters["compact_ms"] = median(compactMs);
    state.counters["spaced_ms"] = median(spacedMs);
    state.counters["spaced/compact"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["spaced_file/compact_file"] =
        static_cast<double>(spaced.size()) / static_cast<double>(compact.size());
    state.SetLabel(state.range(0) == 0 ? "\", \" and \": \"" : "pretty-printed");
}
BENCHMARK(LibraryDecodeSpaced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(9);

// The decode of start-up against one simdjson On-Demand pass over the same bytes that
// reads every value, in this process, alternating, with the memory of both reused from
// one iteration to the next (each has run once before the timing; those first runs,
// with memory fresh from the system, are reported beside). For 1,000, 10,000
// and 50,000 presets: the decode's time per preset should stay the same. held_MB is the
// heap the decoded library keeps (resident, after handing freed pages back) beside the
// file, in which it holds the presets' texts until they are packed.
void LibraryDecodeVsSimdjson(benchmark::State& state) {
    const int presets = static_cast<int>(state.range(0));
    const QByteArray file = bench_library::repeatedLibraryFile(presets);
    const size_t size = static_cast<size_t>(file.size());
    const simdjson::padded_string padded(file.constData(), size);
    simdjson::ondemand::parser parser;
    auto t = std::chrono::steady_clock::now();
    if (simdjson_pass::run(parser, padded.data(), size) == 0) {
        state.SkipWithError("simdjson refused the file");
        return;
    }
    const double passFirstMs = msSince(t);
    double held = 0, decodeFirstMs = 0;
    size_t kept = 0;
    {
        const double before = heapInUse();
        t = std::chrono::steady_clock::now();
        DecodedLibrary lib = PresetLibraryCodec::decode(file, holderOf(file));
        decodeFirstMs = msSince(t);
        held = heapInUse() - before;
        kept = lib.presetsKeptAsWritten;
        if (!lib.readable || PresetLibraryCodec::encode(lib.categories) != file)
            state.SkipWithError("the decoded library does not rewrite to the file");
    }
    std::vector<double> passMs, decodeMs, ratios;
    // The parser keeps its buffers from pass to pass; the allocator keeps what a decode
    // freed for the next one likewise, rather than handing it back to the system.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    for (auto _ : state) {
        t = std::chrono::steady_clock::now();
        const size_t values = simdjson_pass::run(parser, padded.data(), size);
        passMs.push_back(msSince(t));
        benchmark::DoNotOptimize(values);
        t = std::chrono::steady_clock::now();
        std::optional<DecodedLibrary> lib(PresetLibraryCodec::decode(file, holderOf(file)));
        decodeMs.push_back(msSince(t));
        ratios.push_back(decodeMs.back() / passMs.back());
        lib.reset();  // not timed
    }
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);  // the default
    const double decode = median(decodeMs);
    state.counters["presets"] = presets;
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    // The first of each in this process, with memory fresh from the system.
    state.counters["simdjson_first_ms"] = passFirstMs;
    state.counters["decode_first_ms"] = decodeFirstMs;
    state.counters["simdjson_ms"] = median(passMs);
    state.counters["decode_ms"] = decode;
    state.counters["decode_ms_min"] = *std::min_element(decodeMs.begin(), decodeMs.end());
    state.counters["decode_ms_max"] = *std::max_element(decodeMs.begin(), decodeMs.end());
    state.counters["decode_us_per_preset"] = 1000.0 * decode / presets;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    // Until the texts are packed after the first frame, the library holds the file too.
    state.counters["held_MB"] = held / 1e6;
    state.counters["held+file/file"] =
        (held + static_cast<double>(size)) / static_cast<double>(size);
    state.counters["kept_as_written"] = static_cast<double>(kept) / presets;
}
BENCHMARK(LibraryDecodeVsSimdjson)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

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

// A loaded 10,000-preset library in a temporary data folder; packed, as it is soon after
// start-up, unless asked to stay as loaded.
class LoadedLibrary {
public:
    explicit LoadedLibrary(bool pack = true) {
        PresetsStorage::resetForTests();
        QFile f(_dir.file("presets.json"));
        f.open(QIODevice::WriteOnly);
        f.write(libraryFile());
        f.close();
        bool done = false;
        PresetsStorage::instance().init([&] { done = true; });
        spinUntil([&] { return done; }, 120000);
        if (!pack) return;
        done = false;
        PresetsStorage::instance().packHeldTexts([&] { done = true; });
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

// Memory the loaded library holds, next to the file size (and to a bare tree): loaded
// from a file as start-up loads it, while the presets hold their texts in the file's
// mapping (the heap beside the mapped file), and once they are packed (the heap alone,
// the file let go). Target: at most 1.5 times the file.
void LibraryMemory(benchmark::State& state) {
    const QByteArray& file = libraryFile();
    double heldBytes = 0, packedBytes = 0, treeBytes = 0, packMs = 0;
    for (auto _ : state) {
        double before = heapInUse();
        {
            LoadedLibrary lib(false);
            heldBytes = heapInUse() - before;
            bool packed = false;
            const auto t = std::chrono::steady_clock::now();
            lib.storage().packHeldTexts([&] { packed = true; });
            spinUntil([&] { return packed; }, 120000);
            packMs = msSince(t);
            packedBytes = heapInUse() - before;
        }
        before = heapInUse();
        {
            Json doc = Json::parse(file.constData(), file.constData() + file.size());
            treeBytes = heapInUse() - before;
            benchmark::DoNotOptimize(doc);
        }
    }
    const double fileBytes = static_cast<double>(file.size());
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["held_heap_MB"] = heldBytes / 1e6;
    state.counters["held+file/file"] = (heldBytes + fileBytes) / fileBytes;
    state.counters["pack_on_workers_ms"] = packMs;
    state.counters["library_MB"] = packedBytes / 1e6;
    state.counters["library/file"] = packedBytes / fileBytes;
    state.counters["bare_tree/file"] = treeBytes / fileBytes;
}
BENCHMARK(LibraryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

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
