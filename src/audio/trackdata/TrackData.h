#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "audio/models/JamTrack.h"
#include "audio/models/Setlist.h"
#include "utilities/Async.h"

class FileRewriter;

// The user's backing tracks and setlists for the whole run, kept in "tracks.json" and
// "setlists.json" in the application-support folder. The pages change the objects
// directly and then call saveTracks() or saveSetlists(); each save writes the whole file
// from the state at that moment, one write at a time.
class TrackData : public QObject {
    Q_OBJECT
public:
    static TrackData& instance();
    // Drops the library (after its pending writes) so the next instance() loads afresh.
    static void resetForTests();
    // From the next load on, the files are read on a worker and the library fills in on
    // the event loop afterwards (loaded tells when); otherwise instance() reads them.
    static void setReadOnWorker(bool onWorker);

    std::vector<JamTrackPtr> tracks;
    std::vector<SetlistPtr> setlists;
    // "All Tracks": every track in library order; rebuilt, never stored.
    Setlist allTracks{QStringLiteral("All Tracks")};
    bool loaded = false;

    // Calls done once loaded, checking before each of at most 20 waits of 200 ms.
    void waitLoading(std::function<void()> done);

    // done gets "Error saving file" when the write failed.
    void saveTracks(StatusCallback done = nullptr);
    void saveSetlists(StatusCallback done = nullptr);

    JamTrackPtr findByUuid(const QString& uuid) const;
    SetlistPtr findSetlist(const QString& name) const;
    QString _generateUuid() const;

    bool isPresetInUse(const QString& presetUuid) const;
    void removePresetInstances(const QString& presetUuid);
    void removeMultiplePresetsInstances(const QStringList& presetUuids);

    void removeTrack(const JamTrackPtr& track, StatusCallback done = nullptr);
    void removeTracks(const std::vector<JamTrackPtr>& list, StatusCallback done = nullptr);
    void addSetlist(const QString& name);
    // Appends new tracks (one batch; the caller saves) unless tracks.json would then grow
    // past what its reader takes: then nothing is added and the result says why.
    QString addTracks(std::vector<JamTrackPtr> added);
    void removeSetlist(const SetlistPtr& setlist, StatusCallback done = nullptr);

    // Every track stored under oldPath takes newPath (a renewed file bookmark).
    void _onBookmarkUpdated(const QString& oldPath, const QString& newPath);

    // Tests: the size limit of both files from the next load on (0: what the reader
    // takes), so a test need not write megabytes to reach it.
    static void setFileLimitForTests(qint64 bytes);

    const QString& tracksFile() const { return _tracksFile; }
    const QString& setlistsFile() const { return _setlistsFile; }

private:
    TrackData();
    ~TrackData() override;
    void load();
    struct FileRead;
    struct FilesRead;
    static FileRead readFile(const QString& path);
    void finishLoading(FilesRead files);
    // Reads both files, on a worker when reads go there.
    void startReading(std::function<FilesRead()> read);
    void rebuildAllTracks();
    void tellOfMissingTracks(bool haveTrackFile);
    bool removeItemsOf(const JamTrack& track);
    void clearPresets(const std::function<bool(const QString&)>& matches);
    // Events look their preset up by uuid as they are read; those read before the
    // preset library had loaded find it once it has.
    void linkLatePresets();
    void waitStep(int left, std::function<void()> done);
    void write(FileRewriter* writer, StatusCallback done);

    QString _tracksFile;
    QString _setlistsFile;
    // The size tracks.json had when it was read.
    qint64 _readTracksBytes = 0;
    std::unique_ptr<FileRewriter> _tracksWriter;
    std::unique_ptr<FileRewriter> _setlistsWriter;
    std::vector<std::pair<FileRewriter*, StatusCallback>> _writesWhileLoading;
    std::shared_ptr<int> _alive;
};
