// Scanning a music folder of 2,000 tagged songs into the media library, side by side
// with TagLib reading the same tags of the same files alone (no folder walk, no
// grouping, no worker thread).

#include <benchmark/benchmark.h>
#include <fileref.h>
#include <tag.h>
#include <tpropertymap.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>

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

const Folder& folder() {
    static const std::unique_ptr<Folder> f = [] {
        auto f = std::make_unique<Folder>();
        for (int a = 0; a < kArtists; ++a)
            for (int b = 0; b < kAlbumsPerArtist; ++b)
                for (int s = 1; s <= kSongsPerAlbum; ++s) {
                    const music::Song song{
                        QString("Artist %1/Album %2/%3 song.wav").arg(a).arg(b).arg(s),
                        QString("Song %1-%2-%3").arg(a).arg(b).arg(s),
                        // Every tenth song without an artist, as collections have.
                        s == 10 ? QString() : QString("Artist %1").arg(a),
                        QString("Album %1").arg(b), unsigned(s)};
                    f->ok = f->ok && music::write(f->dir.path(), song);
                }
        f->files = MediaCatalog::audioFiles(f->dir.path());
        return f;
    }();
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

void MediaLibraryScanVsTagLib(benchmark::State& state) {
    const Folder& f = folder();
    if (!f.ok || f.files.size() != kArtists * kAlbumsPerArtist * kSongsPerAlbum) {
        state.SkipWithError("could not generate the music folder");
        return;
    }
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
}
BENCHMARK(MediaLibraryScanVsTagLib)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
