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
    // The order artists, albums and songs are listed in: by name ignoring case, then
    // with case.
    static bool listedBefore(const QString& a, const QString& b);

    // Every artist. Asks the source afresh each time (a library that scans rescans).
    virtual void queryArtists(Answer done) = 0;
    // The albums whose "artist" is artist.
    virtual void queryAlbums(const QString& artist, Answer done) = 0;
    // The songs of the album with that "album_id".
    virtual void querySongs(const QString& albumId, Answer done) = 0;
    // What an empty library tells the user: where it looked for songs.
    virtual QString emptyText() const { return QStringLiteral("No songs found"); }

    // The library in use: the user's Music folder unless a test installed another one.
    static MediaLibrary& instance();
    // Installs library (not owned); nullptr returns to the Music folder's.
    static void setInstance(MediaLibrary* library);
    // Drops the Music folder's library (after its scan) so the next use starts afresh.
    static void resetForTests();

Q_SIGNALS:
    // While a scan runs: files read so far of the total found.
    void scanProgress(int done, int total);
    // While a scan runs: artists found since the last report, in no order, so a list
    // can fill in as the songs are read. The scan's answer holds them all.
    void artistsFound(const QStringList& artists);
};
