// The window at rest: processor time and wake-ups per second of this process on each of
// the five tabs, with a connected simulated Voviva Dovir and nothing playing or running,
// before the Drums tab was first visited and after it, beside a bare window of the same
// size shown on its own in the same round (target: each tab within 0.2 % of a core and
// 5 wake-ups per second of the bare window, before and after Drums). Wake-ups are the
// context switches of every thread of the process; timers run on the real clock.
//
// Each round builds a fresh world and window; the rows are medians of the five rounds'
// differences from that round's bare window, with their range. Run it on a quiet
// machine: other processes' load moves the figures.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "ProcessIdle.h"
#include "UI/RootWindow.h"
#include "UI/mainTabs/MainTabs.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "midi/controllers/MidiControllerManager.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

using bench_stats::median;

constexpr int kRounds = 5;
constexpr int kSettleMs = 1000;
constexpr int kMeasureMs = 1500;
constexpr int kVovivaDovir = 2;
constexpr int kDrumsTab = 2;

using process_idle::Idle;
using process_idle::runFor;

// The process left to its event loop: what it costs per second.
Idle measureIdle() {
    runFor(kSettleMs);
    return process_idle::measureFor(kMeasureMs);
}

Idle bareWindow() {
    QWidget w;
    w.resize(900, 700);
    w.show();
    return measureIdle();
}

// One tab's figures in every round, less that round's bare window.
struct Row {
    std::string name;
    std::vector<double> cpu;
    std::vector<double> wakeups;
};

void report(benchmark::State& state, const Row& row) {
    auto put = [&](const std::string& what, const std::vector<double>& v) {
        if (v.empty()) return;
        state.counters[row.name + "_" + what] = median(v);
        state.counters[row.name + "_" + what + "_min"] = *std::min_element(v.begin(), v.end());
        state.counters[row.name + "_" + what + "_max"] = *std::max_element(v.begin(), v.end());
    };
    put("cpu_pct", row.cpu);
    put("wakeups", row.wakeups);
}

void BM_IdleTabsBesideBareWindow(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    const char* names[] = {"editor", "presets", "drums", "jam", "settings"};
    // Tabs in the order visited: the four others, Drums, and the four again.
    const int order[] = {0, 1, 3, 4, kDrumsTab, 0, 1, 3, 4};
    std::vector<Row> rows;
    for (size_t i = 0; i < std::size(order); ++i) {
        const int tab = order[i];
        const bool after = i > 4;
        rows.push_back({std::string(names[tab]) + (tab == kDrumsTab ? ""
                                                   : after          ? "_after"
                                                                    : "_before"),
                        {},
                        {}});
    }
    Row bare{"bare_window", {}, {}};
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const Idle anchor = bareWindow();
            bare.cpu.push_back(anchor.cpuPercent);
            bare.wakeups.push_back(anchor.wakeupsPerS);

            MidiControllerManager::resetForTests();
            SetlistPlayerState::resetForTests();
            TrackData::resetForTests();
            SimulatedAmpWorld world;
            world.addAmpFor(kVovivaDovir);
            world.connectAndSettle(5000);
            // From here the program's timers run on the real clock.
            Scheduler::setInstance(nullptr);
            {
                RootWindow window;
                window.resize(900, 700);
                window.show();
                runFor(1000);
                for (size_t i = 0; i < std::size(order); ++i) {
                    window.mainTabs()->onSwitchPageIndex(order[i]);
                    const Idle idle = measureIdle();
                    rows[i].cpu.push_back(idle.cpuPercent - anchor.cpuPercent);
                    rows[i].wakeups.push_back(idle.wakeupsPerS - anchor.wakeupsPerS);
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Scheduler::setInstance(&world.clock);
            MidiControllerManager::resetForTests();
            SetlistPlayerState::resetForTests();
            TrackData::resetForTests();
        }
    }
    report(state, bare);
    for (const Row& row : rows) report(state, row);
}
BENCHMARK(BM_IdleTabsBesideBareWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
