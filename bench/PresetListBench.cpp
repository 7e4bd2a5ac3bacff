// The Presets tab on a library of 10,000 presets in 100 categories (the first holds
// 1,000), each a channel preset of the current model: building the tab, opening the
// 1,000-preset category and filtering by a search text, each to its first painted
// frame. Beside each, its anchor: the same step on a plain QTreeView over a
// QStandardItemModel of the same names, and for the filter the bare loop that
// lower-cases and compares every name.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/presets/PresetList.h"
#include "UI/pages/presets/PresetTreeModel.h"
#include "UI/pages/presets/PresetTreeView.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

constexpr int kCategories = 100;
constexpr int kPresets = 10000;
constexpr int kLargeCategory = 1000;
const QString kSearch = QStringLiteral("lead 12");

int presetsIn(int category, int total = kPresets) {
    if (category == 0) return kLargeCategory;
    const int rest = total - kLargeCategory, others = kCategories - 1;
    return rest / others + (category - 1 < rest % others ? 1 : 0);
}

QString presetName(int n) {
    return QStringLiteral("%1 %2")
        .arg(n % 3 == 0   ? "Lead"
             : n % 3 == 1 ? "Crunch"
                          : "Clean")
        .arg(n);
}

// The world of one benchmark: a simulated device control and the library loaded;
// connected to a simulated amplifier of the current model when asked.
struct World {
    SimulatedAmpWorld amp;
    SimulatedAmp* connected = nullptr;
    explicit World(bool connect = false, int total = kPresets) {
        DebugConsole::setEchoToStderr(false);
        if (connect) {
            connected = &amp.addAmpFor(amp.control().deviceIndex());
            amp.connectAndSettle(5000);
        }
        Json base = amp.control().device().presetToJson();
        Json lib = {{"Version", 2}, {"Categories", Json::array()}};
        int n = 0;
        for (int c = 0; c < kCategories; ++c) {
            Json cat = {{"name", "Category " + std::to_string(c)},
                        {"uuid", "cat-" + std::to_string(c)},
                        {"presets", Json::array()}};
            for (int i = 0; i < presetsIn(c, total); ++i, ++n) {
                Json p = base;
                p["channel"] = n % 7;
                p["name"] = presetName(n).toStdString();
                p["uuid"] = "u-" + std::to_string(n);
                cat["presets"].push_back(std::move(p));
            }
            lib["Categories"].push_back(std::move(cat));
        }
        writeFileBytes(amp.data.file("presets.json"), json_util::dumpBytes(lib));
        PresetsStorage::resetForTests();
        bool done = false;
        PresetsStorage::instance().init([&] { done = true; });
        spinUntil([&] { return done; });
    }
    ~World() {
        FileRewriter::waitAllIdle();
        PresetsStorage::resetForTests();
    }
};

void paint(QWidget& w) {
    static QImage frame(480, 800, QImage::Format_ARGB32_Premultiplied);
    w.render(&frame);
}

std::unique_ptr<PresetList> makeTab() {
    auto list = std::make_unique<PresetList>(PresetList::Options{});
    list->resize(480, 800);
    list->show();
    paint(*list);
    return list;
}

// Anchor: a plain tree of the same names.
std::unique_ptr<QStandardItemModel> plainModel() {
    auto model = std::make_unique<QStandardItemModel>();
    int n = 0;
    for (int c = 0; c < kCategories; ++c) {
        auto* cat = new QStandardItem(QStringLiteral("Category %1").arg(c));
        for (int i = 0; i < presetsIn(c); ++i, ++n)
            cat->appendRow(new QStandardItem(presetName(n)));
        model->appendRow(cat);
    }
    return model;
}

std::unique_ptr<QTreeView> plainView(QStandardItemModel* model) {
    auto view = std::make_unique<QTreeView>();
    view->setHeaderHidden(true);
    view->setUniformRowHeights(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setModel(model);
    view->resize(480, 800);
    view->show();
    paint(*view);
    return view;
}

void PresetTabBuild(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        auto tab = makeTab();
        benchmark::DoNotOptimize(tab.get());
        state.PauseTiming();
        tab.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PresetTabBuild)->Unit(benchmark::kMillisecond);

void AnchorPlainTreeBuild(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // The anchor's model is built from the names as the tab reads the library.
        auto model = plainModel();
        auto view = plainView(model.get());
        state.PauseTiming();
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(AnchorPlainTreeBuild)->Unit(benchmark::kMillisecond);

void PresetTabExpand1000(benchmark::State& state) {
    World world;
    auto tab = makeTab();
    const QModelIndex large = tab->model()->categoryIndex(0);
    for (auto _ : state) {
        tab->setCategoryExpanded(0, true);
        paint(*tab);
        state.PauseTiming();
        tab->setCategoryExpanded(0, false);
        paint(*tab);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(large);
}
BENCHMARK(PresetTabExpand1000)->Unit(benchmark::kMillisecond);

void AnchorPlainTreeExpand1000(benchmark::State& state) {
    World world;
    auto model = plainModel();
    auto view = plainView(model.get());
    const QModelIndex large = model->index(0, 0);
    for (auto _ : state) {
        view->setExpanded(large, true);
        paint(*view);
        state.PauseTiming();
        view->setExpanded(large, false);
        paint(*view);
        state.ResumeTiming();
    }
}
BENCHMARK(AnchorPlainTreeExpand1000)->Unit(benchmark::kMillisecond);

void PresetTabSearch(benchmark::State& state) {
    World world;
    auto tab = makeTab();
    tab->setSearching(true);
    int results = 0;
    for (auto _ : state) {
        tab->searchText()->setText(kSearch);
        paint(*tab);
        state.PauseTiming();
        results = tab->model()->resultCount();
        tab->searchText()->clear();
        paint(*tab);
        state.ResumeTiming();
    }
    state.counters["results"] = results;
}
BENCHMARK(PresetTabSearch)->Unit(benchmark::kMillisecond);

void AnchorFilterNames(benchmark::State& state) {
    World world;
    const QString needle = kSearch.trimmed().toLower();
    for (auto _ : state) {
        int kept = 0;
        for (const auto& c : PresetsStorage::instance().categories())
            for (const auto& p : c->presets()) kept += p->name().toLower().contains(needle);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(AnchorFilterNames)->Unit(benchmark::kMillisecond);

// A library of 50,000 presets: each keystroke of a search, from the text changed to the
// list painted, typing "lead 12" and erasing it again key by key (target: at most 50 ms
// a key); the first keys match a third of the library and more.
void PresetTabSearchPerKey50k(benchmark::State& state) {
    World world(false, 50000);
    auto tab = makeTab();
    tab->setSearching(true);
    std::vector<double> ms;
    for (auto _ : state) {
        for (int n = 1; n <= int(kSearch.size()); ++n) {
            const auto t0 = std::chrono::steady_clock::now();
            tab->searchText()->setText(kSearch.left(n));
            paint(*tab);
            ms.push_back(bench_stats::msSince(t0));
        }
        for (int n = int(kSearch.size()) - 1; n >= 0; --n) {
            const auto t0 = std::chrono::steady_clock::now();
            tab->searchText()->setText(kSearch.left(n));
            paint(*tab);
            ms.push_back(bench_stats::msSince(t0));
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["key_ms"] = bench_stats::median(ms);
    state.counters["key_ms_min"] = ms.front();
    state.counters["key_ms_max"] = ms.back();
}
BENCHMARK(PresetTabSearchPerKey50k)->Iterations(3)->Unit(benchmark::kMillisecond);

// A click on a preset row, from the press to the first packet handed to the link, with
// a simulated amplifier connected (target: under 20 ms). "same_channel": the preset is
// for the channel already selected, so no channel change goes first. Its anchor,
// AnchorLoadToFirstPacket, is the same load called directly, with no list on screen.
void clickToFirstPacket(benchmark::State& state, bool anchor) {
    World world(true);
    const bool sameChannel = state.range(0) != 0;
    std::unique_ptr<PresetList> tab;
    if (!anchor) {
        tab = makeTab();
        tab->setCategoryExpanded(0, true);
        paint(*tab);
    }
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> first;
    SimulatedAmp* amp = world.connected;
    world.amp.ble->setWriteObserver([&](const QString&, const BlePacket& p) {
        if (!first) first = Clock::now();
        amp->onWrite(p);
    });
    // Rows 0 and 7 are for the same channel, rows 0 and 1 for two others.
    const int rows[2] = {0, sameChannel ? 7 : 1};
    int k = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const int row = rows[k++ % 2];
        first.reset();
        const Clock::time_point t0 = Clock::now();
        if (anchor) {
            const auto& presets = PresetsStorage::instance().categories()[0]->presets();
            world.amp.control().device().presetFromJson(presets[size_t(row)]->map());
        } else {
            const QRect r = tab->view()->visualRect(tab->model()->presetIndex(0, row));
            QWidget* viewport = tab->view()->viewport();
            widget_events::press(viewport, r.center());
            widget_events::release(viewport, r.center());
        }
        const double toFirst = first ? bench_stats::msSince(t0) - bench_stats::msSince(*first) : -1;
        state.PauseTiming();
        if (toFirst < 0) {
            state.SkipWithError("no packet was sent");
            return;
        }
        ms.push_back(toFirst);
        // The rest of the load, at the link's pacing, and the list painted.
        world.amp.clock.advance(2000);
        if (tab) paint(*tab);
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["first_packet_ms"] = bench_stats::median(ms);
    state.counters["first_packet_ms_min"] = ms.front();
    state.counters["first_packet_ms_max"] = ms.back();
}
void PresetClickToFirstPacket(benchmark::State& state) {
    clickToFirstPacket(state, false);
}
void AnchorLoadToFirstPacket(benchmark::State& state) {
    clickToFirstPacket(state, true);
}
BENCHMARK(PresetClickToFirstPacket)
    ->ArgName("same_channel")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AnchorLoadToFirstPacket)
    ->ArgName("same_channel")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace
