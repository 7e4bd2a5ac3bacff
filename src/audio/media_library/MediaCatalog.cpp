#include "audio/media_library/MediaCatalog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <future>

#include "audio/AudioFileCheck.h"
#include "platform/RuntimeModules.h"

namespace {

// What TagLib reads and GStreamer plays.
const QSet<QString>& audioSuffixes() {
    static const QSet<QString> s{
        QStringLiteral("mp3"),  QStringLiteral("flac"), QStringLiteral("ogg"),
        QStringLiteral("oga"),  QStringLiteral("opus"), QStringLiteral("m4a"),
        QStringLiteral("mp4"),  QStringLiteral("wav"),  QStringLiteral("aif"),
        QStringLiteral("aiff"), QStringLiteral("wma"),  QStringLiteral("ape"),
        QStringLiteral("wv"),   QStringLiteral("mpc"),  QStringLiteral("spx")};
    return s;
}

// The folders a walk has entered, by device and inode: a folder reached again through a
// link (a loop of links, or two links to one folder) is that folder, whatever its path.
using Visited = QSet<QPair<quint64, quint64>>;

// Adds the audio files in the open folder dirFd (closed here) and in its sub-folders;
// prefix is the folder's path, ending in "/". Entries are looked up relative to their
// folder: a lookup of each song's whole path would cost more than listing it. Links are
// followed, to folders too: a collection kept on another disk is often linked in. A
// folder already entered is not entered again. Hidden files and folders (a leading
// ".") are left out, as are links that lead nowhere and whatever is neither a file nor
// a folder (a pipe would block the tag reader). Whether a file can be read is for the
// tag reader to find: asking here costs a call per song.
void collectAudioFiles(int dirFd, const QString& prefix, Visited& visited, QStringList& out) {
    struct stat self;
    const bool entered = ::fstat(dirFd, &self) != 0 ||
                         visited.contains({quint64(self.st_dev), quint64(self.st_ino)});
    if (entered) {
        ::close(dirFd);
        return;
    }
    visited.insert({quint64(self.st_dev), quint64(self.st_ino)});
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.') continue;
        unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // A link counts as what it leads to.
            const int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
            if (::fstatat(dirFd, name, &st, flags) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0)
                collectAudioFiles(sub, prefix + QFile::decodeName(name) + u'/', visited, out);
        } else if (type == DT_REG) {
            const QString fileName = QFile::decodeName(name);
            if (MediaCatalog::isAudioFileName(fileName)) out.append(prefix + fileName);
        }
    }
    ::closedir(dir);
}

bool lessCaseless(const QString& a, const QString& b) {
    return MediaLibrary::listedBefore(a, b);
}

}  // namespace

bool MediaCatalog::isAudioFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    return audioSuffixes().contains(fileName.mid(dot + 1).toLower());
}

QString MediaCatalog::audioNameFilter() {
    QStringList suffixes(audioSuffixes().begin(), audioSuffixes().end());
    suffixes.sort();
    for (QString& s : suffixes) s.prepend(QStringLiteral("*."));
    return QStringLiteral("Audio files (%1)").arg(suffixes.join(u' '));
}

QString MediaCatalog::songUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

MediaRecord MediaCatalog::songRecord(const Song& s) {
    return {{QStringLiteral("title"), s.title},
            {QStringLiteral("artist"), s.artist},
            {QStringLiteral("album"), s.album},
            {QStringLiteral("_uri"), songUri(s.path)}};
}

QStringList MediaCatalog::audioFiles(const QString& folder) {
    QStringList out;
    if (folder.isEmpty()) return out;
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    Visited visited;
    collectAudioFiles(fd, folder.endsWith(u'/') ? folder : folder + u'/', visited, out);
    out.sort();
    return out;
}

ReadTagsFn MediaCatalog::tagReader(QString* problem) {
    return reinterpret_cast<ReadTagsFn>(
        RuntimeModules::resolve(RuntimeModules::path(QStringLiteral(TONEWELL_TAGS_MODULE_FILE)),
                                TONEWELL_TAGS_ENTRY, QStringLiteral("Media tags"), problem));
}

std::optional<MediaCatalog::Song> MediaCatalog::readTags(const QString& path) {
    const ReadTagsFn read = tagReader(nullptr);
    return read ? readTags(path, read) : std::nullopt;
}

std::optional<MediaCatalog::Song> MediaCatalog::readTags(const QString& path, ReadTagsFn read) {
    // The tag reader takes a text file named ".mp3" for an untagged song.
    if (!AudioFileCheck::whyNotAudio(path).isEmpty()) return std::nullopt;
    MediaTags tags;
    if (!read(path, &tags)) return std::nullopt;
    Song song;
    song.path = path;
    song.title = std::move(tags.title);
    song.artist = std::move(tags.artist);
    song.album = std::move(tags.album);
    song.track = tags.trackNumber.section(QLatin1Char('/'), 0, 0).trimmed().toUInt();
    song.albumArtist = std::move(tags.albumArtist);
    if (song.title.isEmpty()) song.title = QFileInfo(path).completeBaseName();
    if (song.artist.isEmpty()) song.artist = MediaLibrary::unknown();
    if (song.album.isEmpty()) song.album = MediaLibrary::unknown();
    if (song.albumArtist.isEmpty()) song.albumArtist = song.artist;
    return song;
}

MediaCatalog MediaCatalog::build(const QStringList& files,
                                 const std::function<void(int, int)>& progress,
                                 const std::atomic_bool* cancel) {
    // An empty folder needs no reader, and has nothing the user could miss.
    QString problem;
    const ReadTagsFn read = files.isEmpty() ? nullptr : tagReader(&problem);
    Progress report;
    if (progress)
        report = [&progress](int done, int total, const QStringList&) { progress(done, total); };
    return build(files, read, problem, report, cancel);
}

MediaCatalog MediaCatalog::scan(const QString& folder, const Progress& progress,
                                const std::atomic_bool* cancel) {
    // Loading TagLib maps and relocates a few megabytes; the walk waits on the disk.
    // Side by side, neither waits for the other.
    QString problem;
    auto loading = std::async(std::launch::async, [&problem] { return tagReader(&problem); });
    const QStringList files = audioFiles(folder);
    const ReadTagsFn read = loading.get();
    // An empty folder has nothing the user could miss.
    return build(files, read, files.isEmpty() ? QString() : problem, progress, cancel);
}

MediaCatalog MediaCatalog::build(const QStringList& files, ReadTagsFn read, const QString& problem,
                                 const Progress& progress, const std::atomic_bool* cancel) {
    MediaCatalog catalog;
    const int total = int(files.size());
    if (!read || total == 0) {
        catalog._unreadable = total;
        catalog._problem = total > 0 ? problem : QString();
        if (progress) progress(total, total, {});
        return catalog;
    }
    // About a hundred reports for a large folder; a report costs a hop to the window.
    const int every = std::max(1, total / 100);
    int reported = -1;
    QSet<QString> artists;
    QStringList found;
    for (int i = 0; i < total; ++i) {
        if (cancel && cancel->load()) break;
        if (std::optional<Song> song = readTags(files.at(i), read)) {
            if (progress && !artists.contains(song->albumArtist)) {
                artists.insert(song->albumArtist);
                found.append(song->albumArtist);
            }
            catalog.add(std::move(*song));
        } else {
            ++catalog._unreadable;
        }
        if (progress && (i + 1) % every == 0) {
            progress(reported = i + 1, total, found);
            found.clear();
        }
    }
    catalog.sort();
    if (progress && reported != total) progress(total, total, found);
    return catalog;
}

QString MediaCatalog::albumId(const QString& artist, const QString& album) {
    // Stable across scans, so a page opened before a rescan still finds its album.
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(artist.toUtf8());
    h.addData(QByteArrayView("\x1f", 1));
    h.addData(album.toUtf8());
    return QString::fromLatin1(h.result().left(8).toHex());
}

void MediaCatalog::add(Song song) {
    // The album's id is a digest; it is made once per album, not once per song.
    const QString key = song.albumArtist + QChar(0x1f) + song.album;
    auto it = _albumByName.constFind(key);
    int index;
    if (it == _albumByName.constEnd()) {
        index = int(_albums.size());
        const QString id = albumId(song.albumArtist, song.album);
        _albums.push_back({id, song.album, song.albumArtist, {}});
        _albumByName.insert(key, index);
    } else {
        index = it.value();
    }
    _albums[size_t(index)].songs.push_back(int(_songs.size()));
    _songs.push_back(std::move(song));
}

void MediaCatalog::sort() {
    for (Album& a : _albums)
        std::stable_sort(a.songs.begin(), a.songs.end(), [this](int x, int y) {
            const Song& a = _songs[size_t(x)];
            const Song& b = _songs[size_t(y)];
            // Untracked songs (0) after the numbered ones.
            const unsigned ta = a.track ? a.track : ~0u, tb = b.track ? b.track : ~0u;
            if (ta != tb) return ta < tb;
            return lessCaseless(a.title, b.title);
        });
    std::stable_sort(_albums.begin(), _albums.end(),
                     [](const Album& x, const Album& y) { return lessCaseless(x.title, y.title); });
    _albumByName.clear();
    _albumIndex.clear();
    QSet<QString> artists;
    for (size_t i = 0; i < _albums.size(); ++i) {
        _albumIndex.insert(_albums[i].id, int(i));
        artists.insert(_albums[i].artist);
    }
    _artists = QStringList(artists.begin(), artists.end());
    std::sort(_artists.begin(), _artists.end(), lessCaseless);
}

MediaRecords MediaCatalog::artists() const {
    MediaRecords out;
    out.reserve(_artists.size());
    for (const QString& a : _artists) out.append({{QStringLiteral("artist"), a}});
    return out;
}

MediaRecords MediaCatalog::albumsOf(const QString& artist) const {
    MediaRecords out;
    for (const Album& a : _albums)
        if (a.artist == artist)
            out.append({{QStringLiteral("album"), a.title},
                        {QStringLiteral("album_id"), a.id},
                        {QStringLiteral("artist"), a.artist}});
    return out;
}

MediaRecords MediaCatalog::songsOf(const QString& albumId) const {
    MediaRecords out;
    auto it = _albumIndex.constFind(albumId);
    if (it == _albumIndex.constEnd()) return out;
    const Album& album = _albums[size_t(it.value())];
    for (int i : album.songs) {
        const Song& s = _songs[size_t(i)];
        MediaRecord record = songRecord(s);
        record.insert(QStringLiteral("album_id"), album.id);
        out.append(std::move(record));
    }
    return out;
}
