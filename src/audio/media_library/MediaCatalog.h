#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "audio/media_library/MediaLibrary.h"
#include "audio/media_library/MediaTags.h"

// What a scan of a music folder found: its songs grouped by artist and album. Built on
// a worker thread, then only read.
class MediaCatalog {
public:
    struct Song {
        QString title;
        QString artist;
        QString album;
        // The album's own artist (a compilation's); the song's artist when untagged.
        QString albumArtist;
        unsigned track = 0;
        QString path;
    };

    // The audio files under folder, sub-folders and linked folders included (a folder
    // reached again through a link is not entered twice, so a loop of links cannot trap
    // the scan), in path order.
    static QStringList audioFiles(const QString& folder);
    static bool isAudioFileName(const QString& fileName);
    // The audio types for an open-file dialog: "Audio files (*.mp3 *.flac ...)".
    static QString audioNameFilter();
    // The record of one song as songsOf gives it, without an album id.
    static MediaRecord songRecord(const Song& song);
    // The address a song's record holds for the player: fully encoded, so a space, "#"
    // or "%" in a folder name reaches the player as it is.
    static QString songUri(const QString& path);
    // The tags of one file; nothing when TagLib cannot read it (damaged or not audio).
    // A missing artist or album becomes "<unknown>", a missing title the file's name.
    // Albums are listed under their album artist, so a compilation stays one album.
    // Nothing, too, without the tags module.
    static std::optional<Song> readTags(const QString& path);
    static std::optional<Song> readTags(const QString& path, ReadTagsFn read);
    // The tags module's reader, loaded on the first call; nullptr when the module cannot
    // be loaded, with problem (when given) saying why.
    static ReadTagsFn tagReader(QString* problem);

    // What a scan tells while it reads: (done, total) now and then and at the end, and
    // with each report the artists found since the last one (in no order).
    using Progress = std::function<void(int done, int total, const QStringList& newArtists)>;

    // Reads every file of files. A set cancel flag stops the scan early. Without the
    // tags module no file is read, and problem() says why.
    static MediaCatalog build(const QStringList& files,
                              const std::function<void(int, int)>& progress = {},
                              const std::atomic_bool* cancel = nullptr);
    // The same with the reader given (nullptr: the tags module could not be loaded,
    // for the reason problem).
    static MediaCatalog build(const QStringList& files, ReadTagsFn read, const QString& problem,
                              const Progress& progress, const std::atomic_bool* cancel);
    // Walks folder and reads its songs, loading the tags module while it walks.
    static MediaCatalog scan(const QString& folder, const Progress& progress,
                             const std::atomic_bool* cancel);

    MediaRecords artists() const;
    MediaRecords albumsOf(const QString& artist) const;
    MediaRecords songsOf(const QString& albumId) const;

    int songCount() const { return int(_songs.size()); }
    // Files with an audio name that could not be read.
    int unreadable() const { return _unreadable; }
    // Why no file could be read at all (the tags module is missing), or the empty text.
    const QString& problem() const { return _problem; }

    static QString albumId(const QString& artist, const QString& album);

private:
    void add(Song song);
    void sort();

    struct Album {
        QString id;
        QString title;
        QString artist;
        std::vector<int> songs;  // indices into _songs
    };
    std::vector<Song> _songs;
    std::vector<Album> _albums;
    QHash<QString, int> _albumIndex;   // album id to index into _albums
    QHash<QString, int> _albumByName;  // while adding: album artist and title to index
    QStringList _artists;
    int _unreadable = 0;
    QString _problem;
};
