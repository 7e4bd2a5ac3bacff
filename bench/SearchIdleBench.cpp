// The window while the program looks for an amplifier whose link dropped, beside the same
// window idle with the amplifier connected, on each of the five tabs (target: the search
// within 5 wake-ups per second of the connected idle on every tab). The search scans after
// pauses of 1, 2, 4, 8, 15 and 30 s, 8 s each; the window measured is its first
// kSearchMs, where the scans are densest (two scans in the first 20 s, six in the first two
// minutes), so the figure bounds the first two minutes from above.
//
// For each tab and round: a fresh world and window with a connected simulated Voviva
// Dovir, the connected idle measured, then the link dropped with the amplifier out of
// range and the search measured. Wake-ups are the context switches of every thread of the
// process; timers run on the real clock. The rows are medians of the rounds' differences,
// with their range.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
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
using process_idle::runFor;

constexpr int kRounds = 3;
constexpr int kSettleMs = 1000;
constexpr int kConnectedMs = 4000;
constexpr int kSearchMs = 20000;
constexpr int kVovivaDovir = 2;

void resetPlayerWorld() {
    MidiControllerManager::resetForTests();
    SetlistPlayerState::resetForTests();
    TrackData::resetForTests();
}

void BM_SearchForALostAmplifierBesideConnectedIdle(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    const char* names[] = {"editor", "presets", "drums", "jam", "settings"};
    struct Row {
        std::vector<double> connected, searching, extraWakeups, extraCpu;
    };
    std::vector<Row> rows(std::size(names));
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (size_t tab = 0; tab < std::size(names); ++tab) {
                resetPlayerWorld();
                SimulatedAmpWorld world;
                SimulatedAmp& amp = world.addAmpFor(kVovivaDovir);
                world.connectAndSettle(5000);
                Scheduler::setInstance(nullptr);  // from here on, the real clock
                {
                    RootWindow window;
                    window.resize(900, 700);
                    window.show();
                    window.mainTabs()->onSwitchPageIndex(int(tab));
                    runFor(kSettleMs);
                    const auto connected = process_idle::measureFor(kConnectedMs);
                    world.ble->clearAdvertisements();
                    world.ble->dropLink(amp.config().deviceId);
                    const auto searching = process_idle::measureFor(kSearchMs);
                    Row& row = rows[tab];
                    row.connected.push_back(connected.wakeupsPerS);
                    row.searching.push_back(searching.wakeupsPerS);
                    row.extraWakeups.push_back(searching.wakeupsPerS - connected.wakeupsPerS);
                    row.extraCpu.push_back(searching.cpuPercent - connected.cpuPercent);
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                Scheduler::setInstance(&world.clock);
                resetPlayerWorld();
            }
        }
    }
    for (size_t tab = 0; tab < std::size(names); ++tab) {
        const Row& row = rows[tab];
        auto put = [&](const std::string& what, const std::vector<double>& v) {
            const std::string key = std::string(names[tab]) + "_" + what;
            state.counters[key] = median(v);
            state.counters[key + "_min"] = *std::min_element(v.begin(), v.end());
            state.counters[key + "_max"] = *std::max_element(v.begin(), v.end());
        };
        put("connected_wakeups", row.connected);
        put("search_wakeups", row.searching);
        put("extra_wakeups", row.extraWakeups);
        put("extra_cpu_pct", row.extraCpu);
    }
}
BENCHMARK(BM_SearchForALostAmplifierBesideConnectedIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
