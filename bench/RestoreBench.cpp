// Restoring a large backup into a large library, side by side in one run with a start's
// load of the library it leaves. The window must keep answering: the restore's longest
// hold on the event loop should be at most three times what that start's load takes.
//
// The presets are about 1.1 kB each, as in a 12,000-preset backup of 13 MiB. The backup
// uses the library's own category and preset names, so that every entry is looked up,
// compared with what is there and stored under a numbered name.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchPresetLibrary.h"
#include "BenchStats.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"

namespace {

using bench_stats::median;
using bench_stats::msSince;

Json smallPreset(std::mt19937& rng, int n) {
    Json p = bench_library::makePreset(rng, n);
    p.erase("inactiveEffects");
    return p;
}

// presets spread over categories of perCategory, named as the library names them.
std::vector<Json> presetsOf(int presets, int perCategory, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Json> out;
    out.reserve(static_cast<size_t>(presets));
    for (int i = 0; i < presets; ++i) {
        Json p = smallPreset(rng, i % perCategory);
        p["category"] = "Category " + std::to_string(i / perCategory);
        out.push_back(std::move(p));
    }
    return out;
}

QByteArray libraryFile(const std::vector<Json>& presets) {
    Json lib = {{"Version", 2}, {"Categories", Json::array()}};
    std::string current;
    for (const Json& entry : presets) {
        Json p = entry;
        const std::string category = p["category"].get<std::string>();
        p.erase("category");
        if (category != current) {
            lib["Categories"].push_back(
                {{"name", category}, {"uuid", uuidV4().toStdString()}, {"presets", Json::array()}});
            current = category;
        }
        lib["Categories"].back()["presets"].push_back(std::move(p));
    }
    return json_util::dumpBytes(lib);
}

QByteArray backupText(const std::vector<Json>& presets) {
    Json doc = {{"type", "preset-multiple"}, {"data", Json::array()}};
    for (const Json& p : presets) doc["data"].push_back(p);
    return json_util::dumpBytes(doc);
}

// The longest stretch between two turns of the event loop, while it runs.
class LoopProbe {
public:
    LoopProbe() {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            _longest = std::max(_longest, std::chrono::duration<double, std::milli>(now - _last));
            _last = now;
        });
        _last = std::chrono::steady_clock::now();
        _timer.start();
    }
    double longestMs() const { return _longest.count(); }

private:
    QTimer _timer;
    std::chrono::steady_clock::time_point _last;
    std::chrono::duration<double, std::milli> _longest{0};
};

// A start's load of the library in the data folder, from the read to the loaded library.
double loadMs() {
    PresetsStorage::resetForTests();
    bool done = false;
    const auto t = std::chrono::steady_clock::now();
    PresetsStorage::instance().init([&] { done = true; });
    spinUntil([&] { return done; }, 120000);
    return msSince(t);
}

// Arg 0: 12,000 presets in 120 categories into 10,000 in 100. Arg 1: 10,000 categories of
// one preset each into the same library. Arg 2: 16 MiB of entries, just under the limit.
void RestoreLargeBackup(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<Json> library = presetsOf(10000, 100, 7);
    const std::vector<Json> backupPresets = kind == 0   ? presetsOf(12000, 100, 11)
                                            : kind == 1 ? presetsOf(10000, 1, 11)
                                                        : presetsOf(14700, 100, 11);
    const QByteArray libraryBytes = libraryFile(library);
    const QByteArray backup = backupText(backupPresets);
    if (backup.size() > PresetsStorage::kMaxBackupBytes) {
        state.SkipWithError("the backup is over the limit");
        return;
    }
    std::vector<double> blocks, totals, loads, ratios;
    int stored = 0;
    size_t resultPresets = 0;
    for (auto _ : state) {
        TempDataDir dir;
        {
            QFile f(dir.file("presets.json"));
            f.open(QIODevice::WriteOnly);
            f.write(libraryBytes);
        }
        loadMs();
        PresetsStorage& s = PresetsStorage::instance();
        std::optional<Result<PresetImport>> result;
        double blockMs = 0;
        const auto t = std::chrono::steady_clock::now();
        {
            LoopProbe probe;
            s.presetsFromJson(backup, [&](const Result<PresetImport>& r) { result = r; });
            spinUntil([&] { return result.has_value(); }, 600000);
            blockMs = probe.longestMs();
        }
        totals.push_back(msSince(t));
        blocks.push_back(blockMs);
        if (!result || !result->value) {
            state.SkipWithError("the restore failed");
            return;
        }
        stored = result->value->stored;
        FileRewriter::waitAllIdle(120000);
        // The start that follows: the library the restore left.
        loads.push_back(loadMs());
        resultPresets = 0;
        for (const auto& c : PresetsStorage::instance().categories()) resultPresets += c->size();
        ratios.push_back(blocks.back() / loads.back());
        PresetsStorage::resetForTests();
    }
    state.counters["backup_MB"] = static_cast<double>(backup.size()) / 1e6;
    state.counters["stored"] = stored;
    state.counters["result_presets"] = static_cast<double>(resultPresets);
    state.counters["restore_longest_block_ms"] = median(blocks);
    state.counters["restore_total_ms"] = median(totals);
    state.counters["start_load_of_result_ms"] = median(loads);
    state.counters["block/load"] = median(ratios);
    static const char* labels[] = {"12,000 presets", "10,000 categories", "16 MiB of entries"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(RestoreLargeBackup)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// 1,500 different presets that all bear one name, beside the same presets under 1,500
// names, each restored into an empty library, alternately in one run. Every entry of the
// first kind meets the name's earlier entries: its check must not grow with them. The
// first 1,000 take the name and its 999 numbered names; the other 500 are skipped.
void RestoreManyOfOneName(benchmark::State& state) {
    std::mt19937 rng(5);
    Json oneName = {{"type", "preset-multiple"}, {"data", Json::array()}};
    Json ownNames = oneName;
    for (int i = 0; i < 1500; ++i) {
        Json p = smallPreset(rng, i);
        p["category"] = "Many";
        ownNames["data"].push_back(p);
        p["name"] = "Same name";
        oneName["data"].push_back(std::move(p));
    }
    const QByteArray oneNameText = json_util::dumpBytes(oneName);
    const QByteArray ownNamesText = json_util::dumpBytes(ownNames);
    auto restoreMs = [](const QByteArray& text, PresetImport& summary) {
        TempDataDir dir;
        loadMs();
        std::optional<Result<PresetImport>> result;
        const auto t = std::chrono::steady_clock::now();
        PresetsStorage::instance().presetsFromJson(
            text, [&](const Result<PresetImport>& r) { result = r; });
        spinUntil([&] { return result.has_value(); }, 600000);
        const double ms = msSince(t);
        if (result && result->value) summary = *result->value;
        FileRewriter::waitAllIdle(120000);
        PresetsStorage::resetForTests();
        return ms;
    };
    std::vector<double> one, own, ratios;
    PresetImport oneSummary, ownSummary;
    for (auto _ : state) {
        own.push_back(restoreMs(ownNamesText, ownSummary));
        one.push_back(restoreMs(oneNameText, oneSummary));
        ratios.push_back(one.back() / own.back());
    }
    state.counters["one_name_ms"] = median(one);
    state.counters["own_names_ms"] = median(own);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["one_name_stored"] = oneSummary.stored;
    state.counters["one_name_skipped"] = oneSummary.noFreeName;
    state.counters["own_names_stored"] = ownSummary.stored;
}
BENCHMARK(RestoreManyOfOneName)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
