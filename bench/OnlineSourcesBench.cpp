#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "BenchStats.h"
#include "audio/online_sources/GuitarBackingTracksSource.h"
#include "audio/online_sources/HttpClient.h"

// The longest the event loop goes without running a 1 ms timer while a search page is
// handled: how long the window and the amplifier link would stand still. Measured for
// the parse on the event loop (as pages were read before) beside the search as it runs
// now, with the page handed over at once by an in-process client (no network).
namespace {

class PageClient final : public HttpClient {
public:
    explicit PageClient(QByteArray page) : _page(std::move(page)) { HttpClient::setInstance(this); }
    ~PageClient() override { HttpClient::setInstance(nullptr); }
    void get(const QUrl&, ResultCallback<HttpResponse> done) override {
        QTimer::singleShot(0, [this, done] { done(Result<HttpResponse>::success({200, _page})); });
    }

private:
    QByteArray _page;
};

QByteArray nested(int depth) {
    QByteArray out;
    out.reserve(depth * 5 + 200);
    for (int i = 0; i < depth; ++i) out += "<div>";
    out +=
        "<div class='gbt-b-section--table-row'><div><a>A</a></div><div><a href='/t'>T</a>"
        "</div></div>";
    return out;
}

// Runs the event loop with a 1 ms timer until finished() holds; the longest gap between
// two of its runs.
template <class Finished>
double longestStallMs(Finished finished) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, double(now - last) / 1e6);
        last = now;
    });
    tick.start(1);
    while (!finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 now = clock.nsecsElapsed();
    return std::max(longest, double(now - last) / 1e6);
}

// As pages were read before: parsed on the event loop, whatever their depth.
void SearchPageParsedOnTheEventLoop(benchmark::State& state) {
    const QByteArray page = nested(int(state.range(0)));
    std::vector<double> stalls;
    for (auto _ : state) {
        bool done = false;
        QTimer::singleShot(0, [&] {
            GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(),
                                                        size_t(page.size()));
            gumbo_destroy_output(&kGumboDefaultOptions, out);
            done = true;
        });
        stalls.push_back(longestStallMs([&] { return done; }));
    }
    state.counters["stall_ms_median"] = bench_stats::median(stalls);
    state.counters["stall_ms_max"] = *std::max_element(stalls.begin(), stalls.end());
}
// 100,000 nested elements did not finish in ten minutes; the depths here show the growth.
BENCHMARK(SearchPageParsedOnTheEventLoop)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The search as it runs now: the page goes to a worker, which refuses it before parsing.
void SearchPageHandledOffTheEventLoop(benchmark::State& state) {
    PageClient client(nested(int(state.range(0))));
    GuitarBackingTracksSource source;
    std::vector<double> stalls, totals;
    for (auto _ : state) {
        std::optional<Result<OnlineTracks>> answer;
        const auto t0 = std::chrono::steady_clock::now();
        source.getSearchResults(QStringLiteral("blues"), [&](const auto& r) { answer = r; });
        stalls.push_back(longestStallMs([&] { return answer.has_value(); }));
        totals.push_back(bench_stats::msSince(t0));
        if (state.range(0) > 200 && answer->ok()) state.SkipWithError("the deep page was read");
    }
    state.counters["stall_ms_median"] = bench_stats::median(stalls);
    state.counters["stall_ms_max"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["answer_ms_median"] = bench_stats::median(totals);
}
BENCHMARK(SearchPageHandledOffTheEventLoop)
    ->Arg(40)
    ->Arg(4000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
