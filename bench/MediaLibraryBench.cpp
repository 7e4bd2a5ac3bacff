// Scanning a music folder of 2,000 tagged songs into the media library, side by side
// with TagLib reading the same tags of the same files alone (FileRef, tag() and
// properties() per file: no folder walk, no grouping, no worker thread). Once with WAV
// files, once with MP3, Ogg Vorbis and FLAC files in turn.

#include <benchmark/benchmark.h>
#include <fileref.h>
#include <tag.h>
#include <tpropertymap.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchStats.h"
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
std::unique_ptr<Folder> makeFolder(std::initializer_list<const char*> suffixes) {
    auto f = std::make_unique<Folder>();
    const std::vector<const char*> suffix(suffixes);
    size_t n = 0;
    for (int a = 0; a < kArtists; ++a)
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

// What the scan reads of each file, with nothing around it.
size_t readTagsAlone(const QStringList& files) {
    size_t chars = 0;
    for (const QString& path : files) {
        TagLib::FileRef ref(QFile::encodeName(path).constData(), false);
        if (ref.isNull() || !ref.tag()) continue;
        const TagLib::Tag* tag = ref.tag();
        chars += tag->title().size() + tag->artist().size() + tag->album().size() + tag->track();
        const TagLib::PropertyMap props = ref.file()->properties();
        chars += props.contains("ALBUMARTIST") ? 1 : 0;
    }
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

}  // namespace
