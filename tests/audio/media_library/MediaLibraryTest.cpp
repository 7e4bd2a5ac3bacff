#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wavfile.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "audio/GstAudioPlayer.h"
#include "audio/media_library/FolderMediaLibrary.h"
#include "audio/media_library/MediaCatalog.h"
#include "audio_waveform/AudioWaveformDecoder.h"
#include "support/EventLoopWait.h"
#include "support/MusicFolder.h"

namespace {

QStringList values(const MediaRecords& records, const QString& key) {
    QStringList out;
    for (const MediaRecord& r : records) out << r.value(key);
    return out;
}

class MediaLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(music::writeAll(
            dir.path(), {
                            {"b/side2.wav", "Second", "Band", "Live", 2},
                            {"b/side1.wav", "First", "Band", "Live", 1},
                            {"b/bonus.wav", "Bonus", "Band", "Live", 0},
                            {"b/studio/x.wav", "Studio Take", "Band", "Attic", 3},
                            {"a/solo.wav", "Solo", "", "", 0},
                            {"a/untitled take.wav", "", "alpha", "Demos", 0},
                            {"v/guest.wav", "Guest Spot", "Guest", "Hits", 1, "Various"},
                        }));
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }

    // Waits for one answer of the library.
    template <class Ask>
    MediaRecords ask(Ask ask) {
        std::optional<MediaRecords> answer;
        ask([&](const MediaRecords& r) { answer = r; });
        EXPECT_FALSE(answer) << "answers come on a later turn";
        EXPECT_TRUE(spinUntil([&] { return answer.has_value(); }));
        return answer.value_or(MediaRecords{});
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(MediaLibraryTest, ScanGroupsSongsByArtistAndAlbumInOrder) {
    // Not audio, or not readable as audio: left out, the damaged one counted.
    QFile notes(file("b/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("setlist");
    notes.close();
    QFile broken(file("b/broken.flac"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(64, 'x'));
    broken.close();
    // A text file named as a song, which the tag reader would take for an untagged one.
    QFile liar(file("b/liar.mp3"));
    ASSERT_TRUE(liar.open(QIODevice::WriteOnly));
    liar.write("These are not the songs you are looking for.\n");
    liar.close();
    // An empty file is no song: listed, it would stop a setlist that reaches it.
    for (const char* name : {"b/empty.mp3", "b/empty.ogg", "b/empty.flac", "b/empty.wav"}) {
        QFile empty(file(name));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly)) << name;
    }

    const MediaCatalog c = MediaCatalog::build(MediaCatalog::audioFiles(dir.path()));
    EXPECT_EQ(c.songCount(), 7);
    EXPECT_EQ(c.unreadable(), 6);
    // Case does not decide the order; the missing artist is listed as "<unknown>".
    // A compilation is listed under its album artist, its song keeps its own artist.
    EXPECT_EQ(values(c.artists(), "artist"),
              (QStringList{"<unknown>", "alpha", "Band", "Various"}));
    const MediaRecords hits = c.songsOf(c.albumsOf("Various").at(0).value("album_id"));
    EXPECT_EQ(values(hits, "artist"), QStringList{"Guest"});
    EXPECT_TRUE(c.albumsOf("Guest").isEmpty());

    const MediaRecords albums = c.albumsOf("Band");
    EXPECT_EQ(values(albums, "album"), (QStringList{"Attic", "Live"}));
    EXPECT_EQ(values(albums, "artist"), (QStringList{"Band", "Band"}));
    EXPECT_EQ(values(c.albumsOf("<unknown>"), "album"), QStringList{"<unknown>"});

    const MediaRecords live = c.songsOf(albums.at(1).value("album_id"));
    // Numbered tracks first in their order, untracked ones after them.
    EXPECT_EQ(values(live, "title"), (QStringList{"First", "Second", "Bonus"}));
    EXPECT_EQ(live.at(0).value("_uri"), QUrl::fromLocalFile(file("b/side1.wav")).toString());
    EXPECT_TRUE(live.at(0).value("_uri").startsWith("file:///"));
    EXPECT_EQ(live.at(0).value("artist"), "Band");

    // Without a title tag the song is named after its file.
    const MediaRecords demos = c.songsOf(c.albumsOf("alpha").at(0).value("album_id"));
    EXPECT_EQ(values(demos, "title"), QStringList{"untitled take"});
    EXPECT_TRUE(c.songsOf("no such album").isEmpty());
}

TEST_F(MediaLibraryTest, AlbumIdsStayTheSameAcrossScans) {
    const MediaCatalog first = MediaCatalog::build(MediaCatalog::audioFiles(dir.path()));
    ASSERT_TRUE(music::write(dir.path(), {"0/new.wav", "Opener", "Aardvark", "Zoo", 1}));
    const MediaCatalog second = MediaCatalog::build(MediaCatalog::audioFiles(dir.path()));
    EXPECT_EQ(first.albumsOf("Band"), second.albumsOf("Band"));
    // The same album name under two artists is two albums.
    EXPECT_NE(MediaCatalog::albumId("Band", "Live"), MediaCatalog::albumId("Other", "Live"));
}

TEST_F(MediaLibraryTest, FolderLibraryScansOnAWorkerAndRescansForTheArtists) {
    FolderMediaLibrary lib(dir.path());
    std::vector<std::pair<int, int>> progress;
    QObject::connect(&lib, &MediaLibrary::scanProgress,
                     [&](int done, int total) { progress.emplace_back(done, total); });

    // Albums before any scan wait for the first one.
    const MediaRecords albums = ask([&](auto done) { lib.queryAlbums("Band", done); });
    EXPECT_EQ(values(albums, "album"), (QStringList{"Attic", "Live"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(7, 7));

    ASSERT_TRUE(music::write(dir.path(), {"c/new.wav", "New", "Comet", "Tail", 1}));
    // Songs come from the scan that was made, without a new one...
    const MediaRecords songs =
        ask([&](auto done) { lib.querySongs(albums.at(0).value("album_id"), done); });
    EXPECT_EQ(values(songs, "title"), QStringList{"Studio Take"});
    EXPECT_EQ(values(ask([&](auto done) { lib.queryAlbums("Comet", done); }), "album"),
              QStringList{});
    // ...and the artists from a new one.
    EXPECT_EQ(values(ask([&](auto done) { lib.queryArtists(done); }), "artist"),
              (QStringList{"<unknown>", "alpha", "Band", "Comet", "Various"}));
}

TEST_F(MediaLibraryTest, QueriesDuringAScanAreAnsweredByIt) {
    FolderMediaLibrary lib(dir.path());
    int scans = 0;
    QObject::connect(&lib, &MediaLibrary::scanProgress, [&](int done, int total) {
        if (done == total) ++scans;
    });
    std::optional<MediaRecords> artists, albums;
    lib.queryArtists([&](const MediaRecords& r) { artists = r; });
    lib.queryAlbums("alpha", [&](const MediaRecords& r) { albums = r; });
    EXPECT_TRUE(lib.scanning());
    ASSERT_TRUE(spinUntil([&] { return artists && albums; }));
    EXPECT_EQ(artists->size(), 4);
    EXPECT_EQ(values(*albums, "album"), QStringList{"Demos"});
    EXPECT_EQ(scans, 1);
}

// Reopening the browser rescans behind the list; a tap on an artist meanwhile must not
// wait for that rescan (seconds on a large collection): the last scan answers it.
TEST_F(MediaLibraryTest, AlbumsAndSongsDuringARescanComeFromTheLastScanAtOnce) {
    FolderMediaLibrary lib(dir.path());
    ask([&](auto done) { lib.queryArtists(done); });
    QStringList order;
    lib.queryArtists([&](const MediaRecords&) { order << "artists"; });
    ASSERT_TRUE(lib.scanning());
    std::optional<MediaRecords> albums;
    lib.queryAlbums("alpha", [&](const MediaRecords& r) {
        albums = r;
        order << "albums";
    });
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{"albums", "artists"})) << "answered before the rescan ended";
    EXPECT_EQ(values(*albums, "album"), QStringList{"Demos"});
}

TEST_F(MediaLibraryTest, AMissingFolderIsAnEmptyLibrary) {
    FolderMediaLibrary lib(dir.filePath("nowhere"));
    EXPECT_TRUE(ask([&](auto done) { lib.queryArtists(done); }).isEmpty());
    FolderMediaLibrary none{QString()};
    EXPECT_TRUE(ask([&](auto done) { none.queryArtists(done); }).isEmpty());
}

TEST(MediaCatalogNames, AudioFilesAreKnownByTheirSuffixInAnyCase) {
    struct Case {
        const char* name;
        bool audio;
    };
    const Case cases[] = {{"a.mp3", true},      {"B.FLAC", true}, {"c.Ogg", true},
                          {"d.m4a", true},      {"e.wav", true},  {"f.txt", false},
                          {"cover.jpg", false}, {"mp3", false},   {"g.mp3.part", false}};
    for (const Case& c : cases) EXPECT_EQ(MediaCatalog::isAudioFileName(c.name), c.audio) << c.name;
}

// What a music folder holds besides songs: the walk lists the audio files of every
// sub-folder, linked folder and links to songs, and nothing a scan must not open or
// enter twice or at all.
TEST(MediaCatalogWalk, ListsTheSongsOfEverySubFolderAndNothingElse) {
    QTemporaryDir dir;
    const QDir root(dir.path());
    auto touch = [&](const QString& rel) {
        root.mkpath(QFileInfo(root.filePath(rel)).path());
        QFile f(root.filePath(rel));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    auto link = [&](const QString& target, const QString& rel) {
        return QFile::link(target, root.filePath(rel));
    };
    for (const char* rel : {"a/one.mp3", "a/b/c/deep.FLAC", "a/cover.jpg", "a/.secret.mp3",
                            ".hidden/song.mp3", "album.mp3/inside.ogg", "z/last.wav"})
        ASSERT_TRUE(touch(rel)) << rel;
    ASSERT_TRUE(link(root.filePath("a/one.mp3"), "a/link to one.mp3"));
    ASSERT_TRUE(link(root.filePath("a/gone.mp3"), "a/dangling.mp3"));
    // A collection kept elsewhere and linked in is listed through its link; a link back
    // up is a loop, and a folder already listed is not listed again.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath("Other Disk/Ünïcode"));
    {
        QFile f(elsewhere.path() + "/Other Disk/Ünïcode/far.ogg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    ASSERT_TRUE(link(elsewhere.path() + "/Other Disk", "linked folder"));
    ASSERT_TRUE(link(dir.path(), "a/loop"));
    ASSERT_TRUE(link(root.filePath("a/b"), "a/b/c/back to b"));
    // Opening a pipe for its tags would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath("a/pipe.mp3")).constData(), 0600), 0);
    ASSERT_TRUE(link(root.filePath("a/pipe.mp3"), "a/link to pipe.mp3"));

    const QStringList expected = {"a/b/c/deep.FLAC",
                                  "a/link to one.mp3",
                                  "a/one.mp3",
                                  "album.mp3/inside.ogg",
                                  "linked folder/Ünïcode/far.ogg",
                                  "z/last.wav"};
    for (const QString& folder : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(folder.toStdString());
        QStringList want;
        for (const QString& rel : expected) want << dir.path() + "/" + rel;
        EXPECT_EQ(MediaCatalog::audioFiles(folder), want);
    }
    EXPECT_TRUE(MediaCatalog::audioFiles(root.filePath("a/one.mp3")).isEmpty());
}

TEST_F(MediaLibraryTest, ALibraryGoneDuringItsScanAnswersNothing) {
    bool answered = false;
    {
        FolderMediaLibrary lib(dir.path());
        lib.queryArtists([&](const MediaRecords&) { answered = true; });
    }
    // Let whatever the worker posted arrive.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

// Music collections name folders and files freely; every name must reach the player
// and the waveform decoder as the same file, in the form the library hands out now
// and in the readable form earlier track libraries stored.
TEST(MediaLibraryAddresses, SongsWithAnyNamePlayAndDecode) {
    QTemporaryDir dir;
    const QStringList names = {"My Band/My Song.wav", "Take #2/50% mix.wav", "Why?/[live] (1).wav",
                               "Caf\u00e9 \u00c5se/\u66f2 one.wav", "plain/%20 is not a space.wav"};
    for (const QString& n : names) ASSERT_TRUE(music::write(dir.path(), {n, n, "Band", "Odd"}));
    const MediaCatalog c = MediaCatalog::build(MediaCatalog::audioFiles(dir.path()));
    const MediaRecords songs = c.songsOf(c.albumsOf("Band").at(0).value("album_id"));
    ASSERT_EQ(songs.size(), names.size());

    for (const MediaRecord& song : songs) {
        const QString uri = song.value("_uri");
        const QString path = dir.filePath(song.value("title"));
        SCOPED_TRACE(uri.toStdString());
        EXPECT_EQ(QUrl(uri, QUrl::StrictMode).toLocalFile(), path);
        for (const QString& address : {uri, QUrl::fromLocalFile(path).toString()}) {
            GstAudioPlayer::Output out;
            out.kind = GstAudioPlayer::Output::Kind::fakeSink;
            out.sync = false;
            GstAudioPlayer player(out);
            std::optional<Status> opened;
            player.setSource(address, "test", [&](const Status& s) { opened = s; });
            ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }, 10000));
            EXPECT_TRUE(opened->ok())
                << address.toStdString() << ": " << opened->error.toStdString();

            AudioWaveformDecoder decoder;
            bool ready = false;
            decoder.open(address, [&] { ready = true; });
            ASSERT_TRUE(spinUntil([&] { return ready; }, 10000));
            bool finished = false;
            QString failure;
            decoder.decode([] {}, [] { return true; }, [&] { finished = true; },
                           [&](const QString& why) { failure = why; });
            ASSERT_TRUE(spinUntil([&] { return finished || !failure.isEmpty(); }, 10000));
            EXPECT_TRUE(finished) << address.toStdString() << ": " << failure.toStdString();
            EXPECT_FALSE(decoder.points()->empty()) << address.toStdString();
        }
    }
}

TEST(MediaCatalogTags, AWavFileIsListedByItsInfoTags) {
    QTemporaryDir dir;
    const QString path = dir.filePath("groove.wav");
    ASSERT_TRUE(wav::writeSine(path, 440, 0.05));
    {
        // The RIFF INFO block many tools write, with no ID3 block beside it.
        TagLib::RIFF::WAV::File f(QFile::encodeName(path).constData());
        ASSERT_TRUE(f.isValid());
        f.InfoTag()->setTitle("Untagged Groove");
        f.InfoTag()->setAlbum("Loose Ends");
        f.InfoTag()->setArtist("Porch Band");
        f.InfoTag()->setTrack(4);
        ASSERT_TRUE(f.save());
    }
    const std::optional<MediaCatalog::Song> song = MediaCatalog::readTags(path);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->title, "Untagged Groove");
    EXPECT_EQ(song->album, "Loose Ends");
    EXPECT_EQ(song->artist, "Porch Band");
    EXPECT_EQ(song->track, 4u);
}

TEST(MediaCatalogTags, EachCommonFormatIsReadThroughTheTagsModule) {
    QTemporaryDir dir;
    for (const char* file : {"one.mp3", "two.ogg", "three.flac", "four.wav"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(music::write(dir.path(), {file, "Title ü", "Band", "Album", 7, "Various"}));
        const std::optional<MediaCatalog::Song> song = MediaCatalog::readTags(dir.filePath(file));
        ASSERT_TRUE(song);
        EXPECT_EQ(song->title, "Title ü");
        EXPECT_EQ(song->artist, "Band");
        EXPECT_EQ(song->album, "Album");
        EXPECT_EQ(song->albumArtist, "Various");
        EXPECT_EQ(song->track, 7u);
    }
}
