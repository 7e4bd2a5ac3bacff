// Start-up of the real program under the offscreen platform until its main window is
// shown, side by side with the least Qt Widgets program that shows a window, with an
// empty data folder and with a library of 10,000 presets; and the resident memory of
// both once their window is shown. The bare window runs twice: alone, and holding five
// tabs of one label each (the least a window with the program's five pages builds),
// which is the anchor of the program's own start-up. With the library, another program
// runs beside them: the bare window that first makes one simdjson On-Demand pass over
// the same file (read every value), the least a program that checks the file before its
// window can do.
//
// Each program prints one line on stderr once its window's first frame is painted; the
// time is taken from the start of the process to that line, the processor time (every
// thread's, user and system) is read at that line and again once start-up has settled,
// and the memory is VmRSS read 1.5 s after the line. A third benchmark reads VmRSS 5 s
// after the start. Times are medians of the runs, with the program's range beside them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "BenchPresetLibrary.h"
#include "BenchStats.h"
#include "SimdjsonPass.h"
#include "audio/models/JamTrack.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "utilities/Json.h"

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

// The same library with the spacing most JSON writers use: ", " and ": " between tokens.
const QByteArray& spacedLibraryFile() {
    static const QByteArray bytes = bench_library::spacedOut(libraryFile());
    return bytes;
}

// A home folder of its own for the launched programs, so they never see the user's
// data; with the library in the program's data folder when asked.
class LaunchHome {
public:
    explicit LaunchHome(bool withLibrary, bool spaced = false)
        : LaunchHome(withLibrary ? (spaced ? &spacedLibraryFile() : &libraryFile()) : nullptr) {}
    explicit LaunchHome(const QByteArray* library) {
        const QString root = _dir.path();
        for (const char* sub : {"data/Tonewell", "config", "cache", "runtime"})
            QDir().mkpath(root + "/" + sub);
        QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        if (library) writeLibrary(*library);
        _env = QProcessEnvironment::systemEnvironment();
        _env.insert("HOME", root);
        _env.insert("XDG_DATA_HOME", root + "/data");
        _env.insert("XDG_CONFIG_HOME", root + "/config");
        _env.insert("XDG_CACHE_HOME", root + "/cache");
        _env.insert("XDG_RUNTIME_DIR", root + "/runtime");
        _env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    const QProcessEnvironment& environment() const { return _env; }
    QString libraryPath() const { return dataPath("presets.json"); }
    QString dataPath(const QString& name) const { return _dir.path() + "/data/Tonewell/" + name; }
    void writeLibrary(const QByteArray& bytes) const { writeDataFile("presets.json", bytes); }
    void writeDataFile(const QString& name, const QByteArray& bytes) const {
        QFile f(dataPath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QByteArray library() const {
        QFile f(libraryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir _dir;
    QProcessEnvironment _env;
};

struct Launch {
    double ms = 0;
    double rssMb = 0;
    double peakRssMb = 0;  // the most resident memory the process had until rssMb was read
    double cpuS = 0;
    double settledCpuS = 0;
};

// A line of /proc/PID/status ("VmRSS:", "VmHWM:") in MB.
double statusMb(qint64 pid, const QByteArray& key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith(key)) continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2) return parts.at(1).toDouble() / 1024.0;
    }
    return 0;
}

double residentMb(qint64 pid) {
    return statusMb(pid, "VmRSS:");
}

// User and system time of every thread of the process so far.
double processorSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13) return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

// Settles for settleMs after the marker, or until settleFromStartMs after the start
// when that is given.
std::optional<Launch> launchUntilShown(const QString& program, const QStringList& arguments,
                                       const QByteArray& marker, const LaunchHome& home,
                                       qint64 settleFromStartMs = 0) {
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
            l.cpuS = processorSeconds(p.processId());
            // The memory a user sees once the window is up and start-up has settled.
            const qint64 settle = settleFromStartMs > 0
                                      ? std::max<qint64>(0, settleFromStartMs - clock.elapsed())
                                      : kSettleMs;
            p.waitForFinished(int(settle));
            l.rssMb = residentMb(p.processId());
            l.peakRssMb = statusMb(p.processId(), "VmHWM:");
            l.settledCpuS = processorSeconds(p.processId());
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
    // One simdjson On-Demand pass in this process: with a fresh parser, whose buffers for
    // the whole document's index (several times the file) are new memory, as in the bare
    // window; and again with the same parser. On a machine where first touching memory is
    // dear (a virtual machine), most of the fresh pass is that, not parsing.
    double passFreshMs = 0;
    double passReusedMs = 0;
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
        const QByteArray& file = libraryFile();
        const simdjson::padded_string padded(file.constData(), size_t(file.size()));
        c.passFreshMs = c.passReusedMs = 1e18;
        for (int i = 0; i < 3; ++i) {
            simdjson::ondemand::parser parser;
            QElapsedTimer clock;
            clock.start();
            simdjson_pass::run(parser, padded.data(), padded.size());
            c.passFreshMs = std::min(c.passFreshMs, double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            simdjson_pass::run(parser, padded.data(), padded.size());
            c.passReusedMs = std::min(c.passReusedMs, double(clock.nsecsElapsed()) / 1e6);
        }
        return c;
    }();
    return cost;
}

struct Runner {
    QString program;
    QStringList arguments;
    QByteArray marker;
    std::vector<double> ms, rssMb, cpuS, settledCpuS;
    // Launched in a home of its own instead of the round's.
    const LaunchHome* home = nullptr;
    // Runs before each of its launches.
    std::function<void()> before = {};
    std::vector<double> peakRssMb = {};
};

enum RunnerIndex : size_t { programRunner, bareRunner, tabsRunner, simdjsonRunner };

// Each runner's launches, interleaved: every round starts each program once, the order
// rotating from round to round.
bool launchRounds(benchmark::State& state, std::vector<Runner>& runners, const LaunchHome& home,
                  qint64 settleFromStartMs) {
    // One untimed start of each, so all find their files in the file cache.
    for (const Runner& r : runners) {
        if (r.before) r.before();
        launchUntilShown(r.program, r.arguments, r.marker, r.home ? *r.home : home);
    }

    size_t first = 0;
    for (auto _ : state) {
        // Rotating the order keeps a warm-up effect from favouring one of them.
        for (size_t k = 0; k < runners.size(); ++k) {
            Runner& r = runners[(first + k) % runners.size()];
            if (r.before) r.before();
            const std::optional<Launch> l = launchUntilShown(
                r.program, r.arguments, r.marker, r.home ? *r.home : home, settleFromStartMs);
            if (!l) {
                state.SkipWithError("a program did not show its window");
                return false;
            }
            r.ms.push_back(l->ms);
            r.rssMb.push_back(l->rssMb);
            r.cpuS.push_back(l->cpuS);
            r.settledCpuS.push_back(l->settledCpuS);
            r.peakRssMb.push_back(l->peakRssMb);
        }
        first = (first + 1) % runners.size();
        state.SetIterationTime(runners[0].ms.back() / 1000.0);
    }
    return !runners[0].ms.empty();
}

// The program's median and range of one measure, and its ratio to the anchor's median
// with the range of the per-round ratios (rounds pair the launches that ran together).
void reportRatio(benchmark::State& state, const std::string& name,
                 const std::vector<double>& program, const std::vector<double>& anchor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < anchor.size(); ++i)
        if (anchor[i] > 0) ratios.push_back(program[i] / anchor[i]);
    if (ratios.empty() || median(anchor) <= 0) return;
    state.counters[name] = median(program) / median(anchor);
    state.counters[name + "_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters[name + "_max"] = *std::max_element(ratios.begin(), ratios.end());
}

std::vector<Runner> startupRunners(const LaunchHome& home, bool withLibrary) {
    std::vector<Runner> runners = {
        {kProgram, {}, kProgramShown, {}, {}, {}, {}},
        {kBareWindow, {}, kBareShown, {}, {}, {}, {}},
        {kBareWindow, {QStringLiteral("--tabs")}, kBareShown, {}, {}, {}, {}}};
    if (withLibrary)
        runners.push_back({kBareWindow,
                           {QStringLiteral("--simdjson-pass"), home.libraryPath()},
                           kBareShown,
                           {},
                           {},
                           {},
                           {}});
    return runners;
}

void runStartup(benchmark::State& state, bool withLibrary) {
    const LaunchHome home(withLibrary);
    std::vector<Runner> runners = startupRunners(home, withLibrary);
    if (!launchRounds(state, runners, home, 0)) return;
    const Runner& program = runners[programRunner];
    const Runner& bare = runners[bareRunner];
    const Runner& tabs = runners[tabsRunner];
    const double programMs = median(program.ms);
    const double bareMs = median(bare.ms);
    const double programRss = median(program.rssMb);
    const double bareRss = median(bare.rssMb);
    state.counters["program_ms"] = programMs;
    state.counters["program_ms_min"] = *std::min_element(program.ms.begin(), program.ms.end());
    state.counters["program_ms_max"] = *std::max_element(program.ms.begin(), program.ms.end());
    state.counters["bare_ms"] = bareMs;
    state.counters["time_ratio"] = programMs / bareMs;
    state.counters["tabs_ms"] = median(tabs.ms);
    // Target without a library: at most 1.2 times the five-tab window.
    reportRatio(state, "time/tabs", program.ms, tabs.ms);
    state.counters["program_rss_MB"] = programRss;
    state.counters["bare_rss_MB"] = bareRss;
    state.counters["rss_ratio"] = programRss / bareRss;
    state.counters["program_cpu_s"] = median(program.cpuS);
    state.counters["program_settled_cpu_s"] = median(program.settledCpuS);
    if (!withLibrary) {
        state.counters["tabs_cpu_s"] = median(tabs.cpuS);
        reportRatio(state, "cpu/tabs", program.cpuS, tabs.cpuS);
        return;
    }
    const Runner& simdjson = runners[simdjsonRunner];
    const double simdjsonMs = median(simdjson.ms);
    const double passMs = simdjsonMs - bareMs;
    // Targets with the library: the first frame at most 1.1 times, and the processor
    // time of start-up at most 1.5 times, the bare window's simdjson pass.
    reportRatio(state, "time/simdjson", program.ms, simdjson.ms);
    state.counters["simdjson_cpu_s"] = median(simdjson.cpuS);
    reportRatio(state, "cpu/simdjson", program.cpuS, simdjson.cpuS);
    reportRatio(state, "settled_cpu/simdjson", program.settledCpuS, simdjson.settledCpuS);
    const LibraryCost& library = libraryCost();
    state.counters["bare+simdjson_ms"] = simdjsonMs;
    state.counters["simdjson_pass_ms"] = passMs;
    // Target: the first frame at most the bare window plus 1.5 times the pass.
    state.counters["target_ms"] = bareMs + 1.5 * passMs;
    state.counters["program/target"] = programMs / (bareMs + 1.5 * passMs);
    state.counters["library_file_MB"] = library.fileMb;
    state.counters["pass_fresh_parser_ms"] = library.passFreshMs;
    state.counters["pass_reused_parser_ms"] = library.passReusedMs;
    // The first frame against the bare window plus the pass's parsing alone (its parser's
    // memory already touched): a stricter anchor where fresh memory is dear.
    state.counters["time/bare+reused_pass"] = programMs / (bareMs + library.passReusedMs);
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

// The same 10,000 presets spaced as most JSON writers space them, beside the program
// reading them compact, as it writes them (target: the spaced first frame at most 1.2
// times the compact one). The program writes a spaced file again in its own form once
// start-up has settled, so a spaced file is read spaced at the first start after it was
// spaced (the file is spaced again before each of those launches) and compact from the
// second on (spaced once, before the untimed first start).
void BM_StartupToWindowShown_Library10kSpaced(benchmark::State& state) {
    const LaunchHome compact(true);
    const LaunchHome spaced(true, true);
    const LaunchHome second(true, true);
    const auto spaceAgain = [&spaced] { spaced.writeLibrary(spacedLibraryFile()); };
    std::vector<Runner> runners = {
        {kProgram, {}, kProgramShown, {}, {}, {}, {}, &spaced, spaceAgain},
        {kProgram, {}, kProgramShown, {}, {}, {}, {}, &compact},
        {kProgram, {}, kProgramShown, {}, {}, {}, {}, &second}};
    if (!launchRounds(state, runners, compact, 0)) return;
    if (second.library() != libraryFile()) {
        state.SkipWithError("the spaced file was not written again in the program's form");
        return;
    }
    const Runner& s = runners[0];
    const Runner& c = runners[1];
    const Runner& s2 = runners[2];
    state.counters["spaced_ms"] = median(s.ms);
    state.counters["spaced_ms_min"] = *std::min_element(s.ms.begin(), s.ms.end());
    state.counters["spaced_ms_max"] = *std::max_element(s.ms.begin(), s.ms.end());
    state.counters["compact_ms"] = median(c.ms);
    state.counters["second_start_ms"] = median(s2.ms);
    state.counters["spaced_file_MB"] = double(spacedLibraryFile().size()) / 1e6;
    // The first start after the file was spaced, and every later one.
    reportRatio(state, "time/compact", s.ms, c.ms);
    reportRatio(state, "second_start_time/compact", s2.ms, c.ms);
    reportRatio(state, "cpu/compact", s.cpuS, c.cpuS);
    reportRatio(state, "rss/compact", s.rssMb, c.rssMb);
}

// A library of 50,000 presets (about 210 MB of JSON): the most resident memory the
// program had on the way (VmHWM), against what it holds once start-up has settled and
// the presets' texts are packed, 12 s after the start (target: at most 1.5 times).
void BM_StartupPeakMemory_Library50k(benchmark::State& state) {
    static const QByteArray file = bench_library::repeatedLibraryFile(50000);
    const LaunchHome home(&file);
    std::vector<Runner> runners = {{kProgram, {}, kProgramShown, {}, {}, {}, {}}};
    if (!launchRounds(state, runners, home, 12000)) return;
    const Runner& r = runners[0];
    state.counters["file_MB"] = double(file.size()) / 1e6;
    state.counters["first_frame_ms"] = median(r.ms);
    state.counters["peak_MB"] = median(r.peakRssMb);
    state.counters["peak_MB_min"] = *std::min_element(r.peakRssMb.begin(), r.peakRssMb.end());
    state.counters["peak_MB_max"] = *std::max_element(r.peakRssMb.begin(), r.peakRssMb.end());
    state.counters["settled_MB"] = median(r.rssMb);
    reportRatio(state, "peak/settled", r.peakRssMb, r.rssMb);
}

// The resident memory 5 s after the start, with empty data, beside the five-tab window
// (target: at most 1.2 times).
void BM_ResidentMemoryAfter5s_EmptyData(benchmark::State& state) {
    const LaunchHome home(false);
    std::vector<Runner> runners = startupRunners(home, false);
    runners.erase(runners.begin() + bareRunner);
    if (!launchRounds(state, runners, home, 5000)) return;
    state.counters["program_rss_MB"] = median(runners[0].rssMb);
    state.counters["tabs_rss_MB"] = median(runners[1].rssMb);
    reportRatio(state, "rss/tabs", runners[0].rssMb, runners[1].rssMb);
}

// A track library as the program writes it: each track with its initial preset event,
// about 330 bytes a track (the 16 MB the writer allows hold some 50,000).
QByteArray trackLibraryFile(int tracks) {
    QByteArray out = "[";
    for (int i = 0; i < tracks; ++i) {
        const std::string n = std::to_string(i);
        const std::string uuid = QStringLiteral("00000000-0000-4000-8000-%1")
                                     .arg(i, 12, 10, QLatin1Char('0'))
                                     .toStdString();
        const Json stored = {{"path", "/home/user/Music/Artist " + n + " - Title " + n + ".mp3"},
                             {"name", "Artist " + n + " - Title " + n},
                             {"uuid", uuid},
                             {"events",
                              {{{"type", 0},
                                {"time", 0},
                                {"preset_id", uuid},
                                {"cab_override", false},
                                {"cab_level", 0.0}}}},
                             {"loop_enable", i % 2 == 0},
                             {"loop_use_points", false},
                             {"loop_times", 0},
                             {"speed", 1.0},
                             {"pitch", 0}};
        if (i) out += ',';
        // Through the program's own reader and writer, so the file is in its form.
        out += json_util::dumpBytes(JamTrack::fromJson(stored)->toJson());
    }
    out += ']';
    return out;
}

// The program's first frame with the program's own track library of 40,000 tracks,
// beside one of 4,000 (target: at most 4 times, the reading grows with the file) and
// beside no library at all.
void BM_StartupToWindowShown_Tracks40kAgainst4k(benchmark::State& state) {
    static const QByteArray small = trackLibraryFile(4000);
    static const QByteArray large = trackLibraryFile(40000);
    const LaunchHome none(false);
    const LaunchHome withSmall(false);
    const LaunchHome withLarge(false);
    withSmall.writeDataFile("tracks.json", small);
    withLarge.writeDataFile("tracks.json", large);
    std::vector<Runner> runners = {{kProgram, {}, kProgramShown, {}, {}, {}, {}, &withLarge},
                                   {kProgram, {}, kProgramShown, {}, {}, {}, {}, &withSmall},
                                   {kProgram, {}, kProgramShown, {}, {}, {}, {}, &none}};
    if (!launchRounds(state, runners, none, 0)) return;
    state.counters["tracks40k_MB"] = double(large.size()) / 1e6;
    state.counters["tracks40k_ms"] = median(runners[0].ms);
    state.counters["tracks4k_ms"] = median(runners[1].ms);
    state.counters["empty_ms"] = median(runners[2].ms);
    reportRatio(state, "40k/4k", runners[0].ms, runners[1].ms);
    reportRatio(state, "40k/empty", runners[0].ms, runners[2].ms);
}

// Files of every data file's name in shapes no writer of the program makes: 100,000
// empty objects in a list (300 KB), the same as the members of one object, and a list
// nested 100,000 deep. Each row starts the program with one such file beside a start
// with empty data, in the same rounds (target: each at most 10 times the empty start).
struct ShapedFile {
    const char* row;
    const char* file;
    QByteArray bytes;
};

QByteArray emptyObjectsList(int n) {
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) out += i ? ",{}" : "{}";
    return out + "]";
}

QByteArray wideObject(int n) {
    QByteArray out = "{";
    for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        out += "\"k" + QByteArray::number(i) + "\":{}";
    }
    return out + "}";
}

const std::vector<ShapedFile>& shapedFiles() {
    static const std::vector<ShapedFile> files = [] {
        const QByteArray list = emptyObjectsList(100000);
        const QByteArray wide = wideObject(100000);
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        return std::vector<ShapedFile>{
            {"presets_list", "presets.json", list},
            {"presets_categories", "presets.json",
             R"({"Version":2,"Categories":)" + emptyObjectsList(100000) + "}"},
            {"tracks_list", "tracks.json", list},
            {"setlists_list", "setlists.json", list},
            {"prefs_list", "prefs.json", list},
            {"prefs_wide", "prefs.json", wide},
            {"controllers_list", "midicontrollers.json", list},
            {"controllers_wide_entry", "midicontrollers.json",
             "[{\"name\":\"HID Input\",\"hotkeys\":[],\"x\":" + wide + "}]"},
            {"presets_deep", "presets.json", deep},
            {"tracks_deep", "tracks.json", deep},
        };
    }();
    return files;
}

void BM_StartupToWindowShown_WideAndDeepFiles(benchmark::State& state) {
    const LaunchHome none(false);
    std::vector<std::unique_ptr<LaunchHome>> homes;
    std::vector<Runner> runners = {{kProgram, {}, kProgramShown, {}, {}, {}, {}, &none}};
    for (const ShapedFile& f : shapedFiles()) {
        homes.push_back(std::make_unique<LaunchHome>(false));
        const LaunchHome* home = homes.back().get();
        // Each start sets its file aside (or keeps it); the next one finds it again.
        runners.push_back({kProgram, {}, kProgramShown, {}, {}, {}, {}, home, [home, &f] {
                               for (const QString& name :
                                    QDir(home->dataPath({})).entryList(QDir::Files))
                                   QFile::remove(home->dataPath(name));
                               home->writeDataFile(f.file, f.bytes);
                           }});
    }
    if (!launchRounds(state, runners, none, 0)) return;
    state.counters["empty_ms"] = median(runners[0].ms);
    for (size_t i = 0; i < shapedFiles().size(); ++i)
        reportRatio(state, std::string(shapedFiles()[i].row) + "/empty", runners[i + 1].ms,
                    runners[0].ms);
}

// A quit asked by the system (SIGTERM) while the start reads a large file: the time from
// the signal to the end of the process (target: within 1 s). The file is the largest the
// program reads at start, a preset library of 50,000 presets (about 210 MB), and the
// signal comes 300 ms into the start, while it is being read; the same with the
// 40,000-track library and with 100,000 empty objects in "presets.json". The anchor, in
// the same rounds: the same quit of a start with empty data.
double quitAnsweredMs(const LaunchHome& home, qint64 afterMs) {
    QProcess p;
    p.setProcessEnvironment(home.environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kProgram, {});
    if (!p.waitForStarted(kGiveUpMs)) return -1;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < afterMs) p.waitForReadyRead(int(afterMs - clock.elapsed()));
    QElapsedTimer answer;
    answer.start();
    p.terminate();
    if (!p.waitForFinished(kGiveUpMs)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    return double(answer.nsecsElapsed()) / 1e6;
}

void BM_QuitDuringTheRead(benchmark::State& state) {
    static const QByteArray library = bench_library::repeatedLibraryFile(50000);
    const LaunchHome withLibrary(&library);
    const LaunchHome withTracks(false);
    withTracks.writeDataFile("tracks.json", trackLibraryFile(40000));
    const LaunchHome withObjects(false);
    const LaunchHome empty(false);
    const QByteArray objects = emptyObjectsList(100000);
    std::vector<double> libraryMs, tracksMs, objectsMs, emptyMs;
    for (auto _ : state) {
        withObjects.writeLibrary(objects);
        const double l = quitAnsweredMs(withLibrary, 300);
        const double t = quitAnsweredMs(withTracks, 300);
        const double o = quitAnsweredMs(withObjects, 300);
        const double e = quitAnsweredMs(empty, 300);
        if (l < 0 || t < 0 || o < 0 || e < 0) {
            state.SkipWithError("the program did not end");
            return;
        }
        libraryMs.push_back(l);
        tracksMs.push_back(t);
        objectsMs.push_back(o);
        emptyMs.push_back(e);
        state.SetIterationTime(l / 1000.0);
    }
    auto report = [&state](const std::string& name, const std::vector<double>& ms) {
        state.counters[name + "_ms"] = median(ms);
        state.counters[name + "_ms_min"] = *std::min_element(ms.begin(), ms.end());
        state.counters[name + "_ms_max"] = *std::max_element(ms.begin(), ms.end());
    };
    report("library50k", libraryMs);
    report("tracks40k", tracksMs);
    report("objects100k", objectsMs);
    report("empty", emptyMs);
    // Target: the quit during the largest read within 1 s; beside the anchor for scale.
    reportRatio(state, "library50k/empty", libraryMs, emptyMs);
}

// A quit asked 3 s into a start whose library holds a million bad entries: 1,000,000
// `{"path":0}` in "tracks.json" (11 MB), 1,000,000 `{}` in "setlists.json" (3 MB). Each
// bad entry cost a C++ exception on the event loop after the worker's read, and the quit
// waited 7-21 s. The anchor is a library of good tracks of about the same size, in the
// same rounds (target: each answered within 1 s, near the anchor). Each start keeps the
// bad file aside and rewrites it; it is written again before the next.
QByteArray repeatedEntries(const QByteArray& entry, int n) {
    QByteArray out;
    out.reserve((entry.size() + 1) * n + 2);
    out += '[';
    for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        out += entry;
    }
    return out + ']';
}

void BM_QuitAfterAMillionBadEntries(benchmark::State& state) {
    static const QByteArray badTracks = repeatedEntries(R"({"path":0})", 1000000);
    static const QByteArray badSetlists = repeatedEntries("{}", 1000000);
    static const QByteArray goodTracks = trackLibraryFile(33000);
    static const QByteArray oneTrack = trackLibraryFile(1);
    struct Row {
        const char* name;
        std::function<void(const LaunchHome&)> write;
        std::vector<double> ms;
    };
    std::vector<Row> rows;
    rows.push_back({"good_tracks",
                    [](const LaunchHome& h) { h.writeDataFile("tracks.json", goodTracks); },
                    {}});
    rows.push_back(
        {"bad_tracks", [](const LaunchHome& h) { h.writeDataFile("tracks.json", badTracks); }, {}});
    rows.push_back({"bad_setlists",
                    [](const LaunchHome& h) {
                        h.writeDataFile("tracks.json", oneTrack);
                        h.writeDataFile("setlists.json", badSetlists);
                    },
                    {}});
    for (auto _ : state) {
        for (Row& r : rows) {
            const LaunchHome home(false);
            r.write(home);
            const double ms = quitAnsweredMs(home, 3000);
            if (ms < 0) {
                state.SkipWithError("the program did not end");
                return;
            }
            r.ms.push_back(ms);
        }
        state.SetIterationTime(rows[1].ms.back() / 1000.0);
    }
    state.counters["good_tracks_MB"] = double(goodTracks.size()) / 1e6;
    state.counters["bad_tracks_MB"] = double(badTracks.size()) / 1e6;
    for (const Row& r : rows) {
        state.counters[std::string(r.name) + "_ms"] = median(r.ms);
        state.counters[std::string(r.name) + "_ms_min"] =
            *std::min_element(r.ms.begin(), r.ms.end());
        state.counters[std::string(r.name) + "_ms_max"] =
            *std::max_element(r.ms.begin(), r.ms.end());
    }
    reportRatio(state, "bad_tracks/good", rows[1].ms, rows[0].ms);
    reportRatio(state, "bad_setlists/good", rows[2].ms, rows[0].ms);
}

// The empty start-up's rounds are short; more of them keep one slow launch of either
// program from moving its row.
BENCHMARK(BM_StartupToWindowShown_EmptyData)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToWindowShown_Library10k)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToWindowShown_Library10kSpaced)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPeakMemory_Library50k)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToWindowShown_Tracks40kAgainst4k)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToWindowShown_WideAndDeepFiles)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuitDuringTheRead)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuitAfterAMillionBadEntries)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemoryAfter5s_EmptyData)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
