// Scanning a music folder of 2,000 tagged songs into the media library, side by side
// with TagLib reading the same tags of the same files alone (FileRef, tag() and
// properties() per file: no folder walk, no grouping, no worker thread). Once with WAV
// files, once with MP3, Ogg Vorbis and FLAC files in turn.
// Then the first listing as the user waits for it: the media library browser opened on
// a folder of 5,000 tagged songs until its artists are listed and painted, beside a bare
// loop that walks the same folder and reads each file's tags with TagLib.
// Then a reopening: the browser rescans the 5,000 songs behind its list, and a tap on an
// artist meanwhile asks for the albums; their answer beside the rescan's own time.

#include <benchmark/benchmark.h>
#include <fileref.h>
#include <tag.h>
#include <tpropertymap.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "BenchStats.h"
#include "UI/pages/jamTracks/MediaLibraryBrowser.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/FolderMediaLibrary.h"
#include "audio/media_library/MediaCatalog.h"
#include "support/EventLoopWait.h"
#include "support/MusicFolder.h"

namespace {

using bench_stats::msSince;

constexpr int kArtists = 50;
constexpr int kAlbumsPerArtist = 4;
constexpr int kSongsPerAlbum = 10;

struct Folder {
    QTemporaryDir dir;
    QStringList files;
    bool ok = true;
};

// The songs of the folder, files named with suffix in turn: artist a's album b holds
// songs 1 to 10, every tenth without an artist tag, as collections have.
std::unique_ptr<Folder> makeFolder(std::initializer_list<const char*> suffixes,
                                   int artists = kArtists) {
    auto f = std::make_unique<Folder>();
    const std::vector<const char*> suffix(suffixes);
    size_t n = 0;
    for (int a = 0; a < artists; ++a)
        for (int b = 0; b < kAlbumsPerArtist; ++b)
            for (int s = 1; s <= kSongsPerAlbum; ++s, ++n) {
                const music::Song song{QString("Artist %1/Album %2/%3 song%4")
                                           .arg(a)
                                           .arg(b)
                                           .arg(s)
                                           .arg(suffix[n % suffix.size()]),
                                       QString("Song %1-%2-%3").arg(a).arg(b).arg(s),
                                       s == 10 ? QString() : QString("Artist %1").arg(a),
                                       QString("Album %1").arg(b), unsigned(s)};
                f->ok = f->ok && music::write(f->dir.path(), song);
            }
    f->files = MediaCatalog::audioFiles(f->dir.path());
    return f;
}

const Folder& wavFolder() {
    static const std::unique_ptr<Folder> f = makeFolder({".wav"});
    return *f;
}

const Folder& mp3OggFlacFolder() {
    static const std::unique_ptr<Folder> f = makeFolder({".mp3", ".ogg", ".flac"});
    return *f;
}

constexpr int kListingArtists = 125;  // 5,000 songs

const Folder& listingFolder() {
    static const std::unique_ptr<Folder> f =
        makeFolder({".mp3", ".ogg", ".flac", ".wav"}, kListingArtists);
    return *f;
}

// What the scan reads of one file, with TagLib alone.
size_t readTagsOf(const char* path) {
    TagLib::FileRef ref(path, false);
    if (ref.isNull() || !ref.tag()) return 0;
    const TagLib::Tag* tag = ref.tag();
    size_t chars = tag->title().size() + tag->artist().size() + tag->album().size() + tag->track();
    const TagLib::PropertyMap props = ref.file()->properties();
    return chars + (props.contains("ALBUMARTIST") ? 1 : 0);
}

// The folder walked as a plain program walks it, then every audio file's tags read.
size_t walkAndReadTags(const QString& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(QFile::encodeName(folder).toStdString()))
        if (e.is_regular_file() &&
            MediaCatalog::isAudioFileName(QString::fromStdString(e.path().filename().string())))
            files.push_back(e.path().string());
    size_t chars = 0;
    for (const std::string& path : files) chars += readTagsOf(path.c_str());
    return chars;
}

// What the scan reads of each file, with nothing around it.
size_t readTagsAlone(const QStringList& files) {
    size_t chars = 0;
    for (const QString& path : files) chars += readTagsOf(QFile::encodeName(path).constData());
    return chars;
}

void scanVsTagLib(benchmark::State& state, const Folder& f) {
    if (!f.ok || f.files.size() != kArtists * kAlbumsPerArtist * kSongsPerAlbum) {
        state.SkipWithError("could not generate the music folder");
        return;
    }
    // The tags module is loaded by the first scan of the run; that once is not what a
    // scan costs.
    (void)MediaCatalog::tagReader(nullptr);
    std::vector<double> scans, bare;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readTagsAlone(f.files));
        bare.push_back(msSince(t));

        FolderMediaLibrary lib(f.dir.path());
        std::optional<qsizetype> artists;
        t = std::chrono::steady_clock::now();
        lib.queryArtists([&](const MediaRecords& r) { artists = r.size(); });
        if (!spinUntil([&] { return artists.has_value(); }, 60000)) {
            state.SkipWithError("the scan did not finish");
            return;
        }
        scans.push_back(msSince(t));
        if (*artists != kArtists + 1) state.SkipWithError("wrong number of artists");
    }
    auto [scanMin, scanMax] = std::minmax_element(scans.begin(), scans.end());
    auto [bareMin, bareMax] = std::minmax_element(bare.begin(), bare.end());
    double scanSum = 0, bareSum = 0;
    for (double v : scans) scanSum += v;
    for (double v : bare) bareSum += v;
    state.counters["files"] = double(f.files.size());
    state.counters["scan_ms_min"] = *scanMin;
    state.counters["scan_ms_max"] = *scanMax;
    state.counters["taglib_ms_min"] = *bareMin;
    state.counters["taglib_ms_max"] = *bareMax;
    state.counters["ratio_scan/taglib"] = scanSum / bareSum;
    state.counters["ratio_min/min"] = *scanMin / *bareMin;
    // Each round's scan beside the loop run just before it: the range a loaded machine
    // gives.
    std::vector<double> ratios;
    for (size_t i = 0; i < scans.size(); ++i) ratios.push_back(scans[i] / bare[i]);
    auto [ratioLow, ratioHigh] = std::minmax_element(ratios.begin(), ratios.end());
    state.counters["ratio_round_lo"] = *ratioLow;
    state.counters["ratio_round_hi"] = *ratioHigh;
}
void MediaLibraryScanVsTagLib(benchmark::State& state) {
    scanVsTagLib(state, wavFolder());
}
BENCHMARK(MediaLibraryScanVsTagLib)->Unit(benchmark::kMillisecond)->Iterations(7);

void MediaLibraryScanMp3OggFlacVsTagLib(benchmark::State& state) {
    scanVsTagLib(state, mp3OggFlacFolder());
}
BENCHMARK(MediaLibraryScanMp3OggFlacVsTagLib)->Unit(benchmark::kMillisecond)->Iterations(9);

// The first listing: from opening the browser on a library not yet read to its artists
// listed and painted, the tags module loaded by the first round as in a fresh run (the
// bare loop's TagLib is linked in, loaded before any round). Five rounds, the two in
// turn within each, so the machine's load meets both alike.
void MediaLibraryFirstListingVsWalkAndTagLib(benchmark::State& state) {
    const Folder& f = listingFolder();
    if (!f.ok || f.files.size() != kListingArtists * kAlbumsPerArtist * kSongsPerAlbum) {
        state.SkipWithError("could not generate the music folder");
        return;
    }
    QWidget window;
    window.resize(480, 800);
    window.show();
    std::vector<double> listings, bare;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkAndReadTags(f.dir.path()));
        bare.push_back(msSince(t));

        FolderMediaLibrary lib(f.dir.path());
        MediaLibrary::setInstance(&lib);
        MediaLibraryBrowser::artists().clear();
        t = std::chrono::steady_clock::now();
        auto* browser = new MediaLibraryBrowser();
        WindowPage::open(&window, browser);
        if (!spinUntil([&] { return browser->isReady(); }, 60000)) {
            state.SkipWithError("the listing did not finish");
            return;
        }
        QApplication::processEvents();
        browser->list()->viewport()->repaint();
        listings.push_back(msSince(t));
        if (browser->shownArtists().size() != kListingArtists + 1)
            state.SkipWithError("wrong number of artists");
        browser->closePage();
        QApplication::processEvents();
        MediaLibrary::setInstance(nullptr);
    }
    MediaLibraryBrowser::artists().clear();
    auto [listMin, listMax] = std::minmax_element(listings.begin(), listings.end());
    auto [bareMin, bareMax] = std::minmax_element(bare.begin(), bare.end());
    std::vector<double> ratios;
    for (size_t i = 0; i < listings.size(); ++i) ratios.push_back(listings[i] / bare[i]);
    auto [ratioLow, ratioHigh] = std::minmax_element(ratios.begin(), ratios.end());
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    state.counters["files"] = double(f.files.size());
    state.counters["listing_ms_min"] = *listMin;
    state.counters["listing_ms_max"] = *listMax;
    state.counters["walk_taglib_ms_min"] = *bareMin;
    state.counters["walk_taglib_ms_max"] = *bareMax;
    state.counters["ratio_median"] = sorted[sorted.size() / 2];
    state.counters["ratio_round_lo"] = *ratioLow;
    state.counters["ratio_round_hi"] = *ratioHigh;
    // The target: the listing within 1.1 times the bare loop.
}
BENCHMARK(MediaLibraryFirstListingVsWalkAndTagLib)->Unit(benchmark::kMillisecond)->Iterations(5);

// After a first scan, each round asks for the artists again (a rescan, as a reopened
// browser does) and at once for one artist's albums: the albums' answer against the
// rescan's, in the same round.
void MediaLibraryAlbumsDuringARescanVsTheRescan(benchmark::State& state) {
    const Folder& f = listingFolder();
    if (!f.ok) {
        state.SkipWithError("could not generate the music folder");
        return;
    }
    FolderMediaLibrary lib(f.dir.path());
    bool first = false;
    lib.queryArtists([&](const MediaRecords&) { first = true; });
    if (!spinUntil([&] { return first; }, 120000)) {
        state.SkipWithError("the first scan did not finish");
        return;
    }
    std::vector<double> albums, rescans, ratios;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        std::optional<double> albumsMs, rescanMs;
        lib.queryArtists([&](const MediaRecords&) { rescanMs = msSince(t); });
        lib.queryAlbums(QStringLiteral("Artist 7"), [&](const MediaRecords& r) {
            albumsMs = msSince(t);
            if (r.isEmpty()) state.SkipWithError("no albums");
        });
        if (!spinUntil([&] { return albumsMs && rescanMs; }, 120000)) {
            state.SkipWithError("the rescan did not finish");
            return;
        }
        albums.push_back(*albumsMs);
        rescans.push_back(*rescanMs);
        ratios.push_back(*albumsMs / *rescanMs);
    }
    auto [aMin, aMax] = std::minmax_element(albums.begin(), albums.end());
    auto [rMin, rMax] = std::minmax_element(rescans.begin(), rescans.end());
    auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    state.counters["albums_ms_min"] = *aMin;
    state.counters["albums_ms_max"] = *aMax;
    state.counters["rescan_ms_min"] = *rMin;
    state.counters["rescan_ms_max"] = *rMax;
    state.counters["ratio_lo"] = *lo;
    state.counters["ratio_hi"] = *hi;
    // The target: the albums at once, a small fraction of the rescan, not after it.
}
BENCHMARK(MediaLibraryAlbumsDuringARescanVsTheRescan)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
