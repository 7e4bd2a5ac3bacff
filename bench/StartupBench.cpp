// Start-up of the real program under the offscreen platform until its main window is
// shown, side by side with the least Qt Widgets program that shows a window, with an
// empty data folder and with a library of 10,000 presets; and the resident memory of
// both once their window is shown.
//
// Each program prints one line on stderr once its window's first frame is painted; the
// time is taken from the start of the process to that line, and the memory is VmRSS read
// 1.5 s later, once start-up has settled.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <random>

#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "utilities/Json.h"
#include "utilities/Uuid.h"

namespace {

constexpr int kLibraryPresets = 10000;
constexpr int kPresetsPerCategory = 100;
constexpr qint64 kGiveUpMs = 30000;
constexpr qint64 kSettleMs = 1500;

const QString kProgram = QStringLiteral(TONEWELL_PROGRAM_PATH);
const QString kBareWindow = QStringLiteral(TONEWELL_BARE_WINDOW_PATH);
const QByteArray kProgramShown = QByteArrayLiteral("Tonewell window shown");
const QByteArray kBareShown = QByteArrayLiteral("Bare window shown");

// A channel preset shaped like the amplifiers' own: nine slots with their settings and
// the kept settings of the slots' other effects.
Json makePreset(std::mt19937& rng, int n) {
    static const char* const slots[] = {"gate",    "comp", "efx",   "amp",   "eq",
                                        "cabinet", "mod",  "delay", "reverb"};
    static const char* const keys[] = {"gain",   "master", "bass", "middle",
                                       "treble", "level",  "mix",  "rate"};
    auto value = [&] { return double(rng() % 1001) / 10.0; };
    Json p = Json::object();
    p["channel"] = n % 7;
    p["product_id"] = "mighty_plug_pro";
    p["version"] = 0;
    p["volume"] = 0.0;
    Json inactive = Json::object();
    for (int s = 0; s < 9; ++s) {
        Json slot = Json::object();
        slot["fx_type"] = int(rng() % 20);
        slot["enabled"] = rng() % 2 == 0;
        for (int k = 0; k < 5; ++k) slot[keys[(s + k) % 8]] = value();
        p[slots[s]] = std::move(slot);
        Json others = Json::array();
        for (int e = 0; e < 6; ++e) {
            Json fx = Json::object();
            fx["fx_type"] = e;
            for (int k = 0; k < 4; ++k) fx[keys[(e + k) % 8]] = value();
            others.push_back(std::move(fx));
        }
        inactive[slots[s]] = std::move(others);
    }
    p["inactiveEffects"] = std::move(inactive);
    p["name"] = "Preset " + std::to_string(n);
    p["uuid"] = uuidV4().toStdString();
    return p;
}

const QByteArray& libraryFile() {
    static const QByteArray bytes = [] {
        std::mt19937 rng(11);
        Json lib = {{"Version", 2}, {"Categories", Json::array()}};
        for (int c = 0; c < kLibraryPresets / kPresetsPerCategory; ++c) {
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

std::optional<Launch> launchUntilShown(const QString& program, const QByteArray& marker,
                                       const LaunchHome& home) {
    QProcess p;
    p.setProcessEnvironment(home.environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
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

// Bytes handed out by the allocator, in every arena and in mapped blocks.
double heapInUseMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct LibraryCost {
    double heldMb = 0;
    double loadMs = 0;
    double fileMb = 0;
};

// What the loaded library itself holds on the heap and how long it takes to load,
// measured in this process.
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
        // The heap in use with the library and right after letting it go: what earlier
        // benchmarks of this process left in the allocator counts on neither side.
        const double heapWith = heapInUseMb();
        PresetsStorage::resetForTests();
        c.heldMb = heapWith - heapInUseMb();
        c.fileMb = double(libraryFile().size()) / (1024.0 * 1024.0);
        return c;
    }();
    return cost;
}

void runStartup(benchmark::State& state, bool withLibrary) {
    const LaunchHome home(withLibrary);
    // One untimed start of each, so both find their libraries in the file cache.
    launchUntilShown(kProgram, kProgramShown, home);
    launchUntilShown(kBareWindow, kBareShown, home);

    double programMs = 0, bareMs = 0, programRss = 0, bareRss = 0;
    int runs = 0;
    bool programFirst = true;
    for (auto _ : state) {
        std::optional<Launch> program, bare;
        // Alternating the order keeps a warm-up effect from favouring one of them.
        if (programFirst) {
            program = launchUntilShown(kProgram, kProgramShown, home);
            bare = launchUntilShown(kBareWindow, kBareShown, home);
        } else {
            bare = launchUntilShown(kBareWindow, kBareShown, home);
            program = launchUntilShown(kProgram, kProgramShown, home);
        }
        programFirst = !programFirst;
        if (!program || !bare) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        state.SetIterationTime(program->ms / 1000.0);
        programMs += program->ms;
        bareMs += bare->ms;
        programRss += program->rssMb;
        bareRss += bare->rssMb;
        ++runs;
    }
    if (runs == 0) return;
    const double n = runs;
    state.counters["program_ms"] = programMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["time_ratio"] = programMs / bareMs;
    state.counters["program_rss_MB"] = programRss / n;
    state.counters["bare_rss_MB"] = bareRss / n;
    state.counters["rss_ratio"] = programRss / bareRss;
    const LibraryCost none;
    const LibraryCost& library = withLibrary ? libraryCost() : none;
    const double held = library.heldMb;
    state.counters["library_held_MB"] = held;
    state.counters["library_file_MB"] = library.fileMb;
    // Start-up waits for the library before it builds the window; what is left is the
    // program's own start-up.
    state.counters["library_load_ms"] = library.loadMs;
    state.counters["program_minus_library_ms"] = programMs / n - library.loadMs;
    // Target: at most 1.5 times the bare window plus what the library holds.
    state.counters["rss_target_MB"] = 1.5 * bareRss / n + held;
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
