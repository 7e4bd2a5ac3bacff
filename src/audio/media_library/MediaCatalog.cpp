#include "audio/media_library/MediaCatalog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>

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

// Fully encoded, so a space, "#" or "%" in a folder name reaches the player as it is.
QString fileUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Adds the readable audio files in the open folder dirFd (closed here) and in its
// sub-folders; prefix is the folder's path, ending in "/". Entries are looked up relative
// to their folder: a lookup of each song's whole path would cost more than listing it.
// Hidden files and folders (a leading ".") are left out, as are links to folders (so a
// loop of links cannot trap the scan), links that lead nowhere, and whatever is neither
// a file nor a folder (a pipe would block the tag reader).
void collectAudioFiles(int dirFd, const QString& prefix, QStringList& out) {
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
        if (type == DT_UNKNOWN) {
            if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISLNK(st.st_mode) ? DT_LNK
                   : S_ISREG(st.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
        }
        if (type == DT_LNK)
            type = ::fstatat(dirFd, name, &st, 0) == 0 && S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        if (type == DT_DIR) {
            const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) collectAudioFiles(sub, prefix + QFile::decodeName(name) + u'/', out);
        } else if (type == DT_REG) {
            const QString fileName = QFile::decodeName(name);
            if (MediaCatalog::isAudioFileName(fileName) && ::faccessat(dirFd, name, R_OK, 0) == 0)
                out.append(prefix + fileName);
        }
    }
    ::closedir(dir);
}

bool lessCaseless(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

bool MediaCatalog::isAudioFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    return audioSuffixes().contains(fileName.mid(dot + 1).toLower());
}

QStringList MediaCatalog::audioFiles(const QString& folder) {
    QStringList out;
    if (folder.isEmpty()) return out;
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    collectAudioFiles(fd, folder.endsWith(u'/') ? folder : folder + u'/', out);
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
    MediaCatalog catalog;
    const int total = int(files.size());
    // An empty folder needs no reader, and has nothing the user could miss.
    const ReadTagsFn read = total > 0 ? tagReader(&catalog._problem) : nullptr;
    if (!read) {
        catalog._unreadable = total;
        if (progress) progress(total, total);
        return catalog;
    }
    // About a hundred reports for a large folder; a report costs a hop to the window.
    const int every = std::max(1, total / 100);
    int reported = -1;
    for (int i = 0; i < total; ++i) {
        if (cancel && cancel->load()) break;
        if (std::optional<Song> song = readTags(files.at(i), read))
            catalog.add(std::move(*song));
        else
            ++catalog._unreadable;
        if (progress && (i + 1) % every == 0) progress(reported = i + 1, total);
    }
    catalog.sort();
    if (progress && reported != total) progress(total, total);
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
        out.append({{QStringLiteral("title"), s.title},
                    {QStringLiteral("artist"), s.artist},
                    {QStringLiteral("album"), s.album},
                    {QStringLiteral("album_id"), album.id},
                    {QStringLiteral("_uri"), fileUri(s.path)}});
    }
    return out;
}
