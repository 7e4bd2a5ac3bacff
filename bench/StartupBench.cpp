// Start-up of the real program under the offscreen platform until its main window is
// shown, side by side with the least Qt Widgets program that shows a window, with an
// empty data folder and with a library of 10,000 presets; and the resident memory of
// both once their window is shown. With the library, a third program runs beside them:
// the bare window that first makes one simdjson On-Demand pass over the same file (read
// every value), the least a program that checks the file before its window can do.
//
// Each program prints one line on stderr once its window's first frame is painted; the
// time is taken from the start of the process to that line, and the memory is VmRSS read
// 1.5 s later, once start-up has settled. Times are medians of the runs, with the
// program's range beside them.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

#include "BenchPresetLibrary.h"
#include "BenchStats.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"

namespace {

using bench_stats::median;

constexpr int kLibraryPresets = 10000;
constexpr qint64 kGiveUpMs = 30000;
constexpr qint64 kSettleMs = 1500;

const QString kProgram = QStringLiteral(TONEWELL_PROGRAM_PATH);
const QString kBareWindow = QStringLiteral(TONEWELL_BARE_WINDOW_PATH);
const QByteArray kProgramShown = QByteArrayLiteral("Tonewell window shown");
const QByteArray kBareShown = QByteArrayLiteral("Bare window shown");

const QByteArray& libraryFile() {
    static const QByteArray bytes = bench_library::libraryFile(kLibraryPresets, 11);
    return bytes;
}

// A home folder of its own for the launched programs, so they never see the user's
// data; with the library in the program's data folder when asked.
class LaunchHome {
public:
    explicit LaunchHome(bool withLibrary) {
        const QString root = _dir.path();
        for (const char* sub : {"data/Tonewell", "config", "cache", "runtime"})
            QDir().mkpath(root + "/" + sub);
        QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        if (withLibrary) {
            QFile f(root + "/data/Tonewell/presets.json");
            if (f.open(QIODevice::WriteOnly)) f.write(libraryFile());
        }
        _env = QProcessEnvironment::systemEnvironment();
        _env.insert("HOME", root);
        _env.insert("XDG_DATA_HOME", root + "/data");
        _env.insert("XDG_CONFIG_HOME", root + "/config");
        _env.insert("XDG_CACHE_HOME", root + "/cache");
        _env.insert("XDG_RUNTIME_DIR", root + "/runtime");
        _env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    const QProcessEnvironment& environment() const { return _env; }
    QString libraryPath() const { return _dir.path() + "/data/Tonewell/presets.json"; }

private:
    QTemporaryDir _dir;
    QProcessEnvironment _env;
};

struct Launch {
    double ms = 0;
    double rssMb = 0;
};

double residentMb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:")) continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2) return parts.at(1).toDouble() / 1024.0;
    }
    return 0;
}

std::optional<Launch> launchUntilShown(const QString& program, const QStringList& arguments,
                                       const QByteArray& marker, const LaunchHome& home) {
    QProcess p;
    p.setProcessEnvironment(home.environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForStarted(kGiveUpMs)) return std::nullopt;
    QByteArray output;
    std::optional<Launch> result;
    while (clock.elapsed() < kGiveUpMs && p.state() == QProcess::Running) {
        p.waitForReadyRead(50);
        output += p.readAll();
        if (output.contains(marker)) {
            Launch l;
            l.ms = double(clock.nsecsElapsed()) / 1e6;
            // The memory a user sees once the window is up and start-up has settled.
            p.waitForFinished(int(kSettleMs));
            l.rssMb = residentMb(p.processId());
            result = l;
            break;
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return result;
}

struct LibraryCost {
    double loadMs = 0;
    double fileMb = 0;
};

// How long the library takes to load in this process (the quickest of three), for the
// part of start-up that is the program's own.
const LibraryCost& libraryCost() {
    static const LibraryCost cost = [] {
        TempDataDir data;
        QFile f(data.file("presets.json"));
        if (f.open(QIODevice::WriteOnly)) f.write(libraryFile());
        f.close();
        LibraryCost c;
        // The quickest of three loads: the machine's other work only ever adds.
        c.loadMs = 1e18;
        for (int i = 0; i < 3; ++i) {
            PresetsStorage::resetForTests();
            QElapsedTimer clock;
            clock.start();
            bool done = false;
            PresetsStorage::instance().init([&] { done = true; });
            spinUntil([&] { return done; }, 60000);
            c.loadMs = std::min(c.loadMs, double(clock.nsecsElapsed()) / 1e6);
        }
        PresetsStorage::resetForTests();
        c.fileMb = double(libraryFile().size()) / 1e6;
        return c;
    }();
    return cost;
}

struct Runner {
    QString program;
    QStringList arguments;
    QByteArray marker;
    std::vector<double> ms, rssMb;
};

void runStartup(benchmark::State& state, bool withLibrary) {
    const LaunchHome home(withLibrary);
    std::vector<Runner> runners = {{kProgram, {}, kProgramShown, {}, {}},
                                   {kBareWindow, {}, kBareShown, {}, {}}};
    if (withLibrary)
        runners.push_back({kBareWindow,
                           {QStringLiteral("--simdjson-pass"), home.libraryPath()},
                           kBareShown,
                           {},
                           {}});
    // One untimed start of each, so all find their files in the file cache.
    for (const Runner& r : runners) launchUntilShown(r.program, r.arguments, r.marker, home);

    size_t first = 0;
    for (auto _ : state) {
        // Rotating the order keeps a warm-up effect from favouring one of them.
        for (size_t k = 0; k < runners.size(); ++k) {
            Runner& r = runners[(first + k) % runners.size()];
            const std::optional<Launch> l =
                launchUntilShown(r.program, r.arguments, r.marker, home);
            if (!l) {
                state.SkipWithError("a program did not show its window");
                return;
            }
            r.ms.push_back(l->ms);
            r.rssMb.push_back(l->rssMb);
        }
        first = (first + 1) % runners.size();
        state.SetIterationTime(runners[0].ms.back() / 1000.0);
    }
    const Runner& program = runners[0];
    const Runner& bare = runners[1];
    if (program.ms.empty()) return;
    const double programMs = median(program.ms);
    const double bareMs = median(bare.ms);
    const double programRss = median(program.rssMb);
    const double bareRss = median(bare.rssMb);
    state.counters["program_ms"] = programMs;
    state.counters["program_ms_min"] = *std::min_element(program.ms.begin(), program.ms.end());
    state.counters["program_ms_max"] = *std::max_element(program.ms.begin(), program.ms.end());
    state.counters["bare_ms"] = bareMs;
    state.counters["time_ratio"] = programMs / bareMs;
    state.counters["program_rss_MB"] = programRss;
    state.counters["bare_rss_MB"] = bareRss;
    state.counters["rss_ratio"] = programRss / bareRss;
    if (!withLibrary) return;
    const Runner& simdjson = runners[2];
    const double simdjsonMs = median(simdjson.ms);
    const double passMs = simdjsonMs - bareMs;
    const LibraryCost& library = libraryCost();
    state.counters["bare+simdjson_ms"] = simdjsonMs;
    state.counters["simdjson_pass_ms"] = passMs;
    // Target: the first frame at most the bare window plus 1.5 times the pass.
    state.counters["target_ms"] = bareMs + 1.5 * passMs;
    state.counters["program/target"] = programMs / (bareMs + 1.5 * passMs);
    state.counters["library_file_MB"] = library.fileMb;
    // Start-up waits for the library before it builds the window; what is left is the
    // program's own start-up.
    state.counters["library_load_ms"] = library.loadMs;
    state.counters["program_minus_library_ms"] = programMs - library.loadMs;
    // Target: resident memory at most 1.5 times the bare window plus the file.
    const double rssTarget = 1.5 * bareRss + library.fileMb * 1e6 / (1024.0 * 1024.0);
    state.counters["rss_target_MB"] = rssTarget;
    state.counters["rss/target"] = programRss / rssTarget;
}

void BM_StartupToWindowShown_EmptyData(benchmark::State& state) {
    runStartup(state, false);
}
void BM_StartupToWindowShown_Library10k(benchmark::State& state) {
    runStartup(state, true);
}

BENCHMARK(BM_StartupToWindowShown_EmptyData)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToWindowShown_Library10k)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
