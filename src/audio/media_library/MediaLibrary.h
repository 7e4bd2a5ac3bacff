#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

// One answer of the media library: a map of text keys. Artists carry "artist"; albums
// "album", "album_id" and "artist"; songs "title", "artist", "album", "album_id" and
// "_uri" (the address the player opens).
using MediaRecord = QMap<QString, QString>;
using MediaRecords = QList<MediaRecord>;

// The computer's collection of songs, asked by artist, then album, then song. Answers
// come later, on the event loop; a library may take long for its first answer (a scan).
class MediaLibrary : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const MediaRecords& records)>;

    // The name a song without an artist (or album) is listed under.
    static QString unknown() { return QStringLiteral("<unknown>"); }

    // Every artist. Asks the source afresh each time (a library that scans rescans).
    virtual void queryArtists(Answer done) = 0;
    // The albums whose "artist" is artist.
    virtual void queryAlbums(const QString& artist, Answer done) = 0;
    // The songs of the album with that "album_id".
    virtual void querySongs(const QString& albumId, Answer done) = 0;

    // The library in use: the user's Music folder unless a test installed another one.
    static MediaLibrary& instance();
    // Installs library (not owned); nullptr returns to the Music folder's.
    static void setInstance(MediaLibrary* library);
    // Drops the Music folder's library (after its scan) so the next use starts afresh.
    static void resetForTests();

Q_SIGNALS:
    // While a scan runs: files read so far of the total found.
    void scanProgress(int done, int total);
};
