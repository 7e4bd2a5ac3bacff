#include "audio/trackdata/TrackData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "audio_picker/AudioPicker.h"
#include "platform/DataFileReader.h"
#include "platform/DataFolderGate.h"
#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetsStorage.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/Json.h"
#include "utilities/NameLength.h"
#include "utilities/Scheduler.h"
#include "utilities/Uuid.h"
#include "utilities/Wording.h"

namespace {

TrackData* g_instance = nullptr;
qint64 g_fileLimitForTests = 0;

FileRewriter::Done toDone(StatusCallback done) {
    return [done = std::move(done)](bool ok) {
        if (done)
            done(ok ? Status::success() : Status::failure(QStringLiteral("Error saving file")));
    };
}

// Reads a whole file and decodes it as a JSON array; throws with the reason.
Json readArray(const QString& path, qint64* size = nullptr) {
    const DataFileReader::Result f = DataFileReader::read(path, DataFileReader::kLibraryLimit);
    if (size) *size = f.bytes.size();
    if (f.state == DataFileReader::State::Missing) return Json::array();  // gone meanwhile
    if (f.state == DataFileReader::State::Unreadable)
        throw std::runtime_error(f.reason.toStdString());
    QString error;
    // A number too large to read costs only the entry that holds it.
    auto parsed = json_util::parse(f.bytes, &error, json_util::OutOfRange::markUnreadable);
    if (!parsed) throw std::runtime_error(error.toStdString());
    if (!parsed->is_array()) throw std::runtime_error("the top level is not an array");
    return std::move(*parsed);
}

// What reading the entries of one file left out or mended.
struct ListRead {
    size_t leftOut = 0;
    size_t repaired = 0;
    size_t referencesLeftOut = 0;  // of setlists that were read
    QString why;                   // the first reason
    bool changed() const { return leftOut + repaired + referencesLeftOut > 0; }
    void note(const char* reason) {
        if (why.isEmpty()) why = json_util::boundedError(reason);
    }
    void leaveOut(const char* reason) {
        // A file of many bad entries would otherwise print a line for each, which took
        // longer than reading the file.
        if (++leftOut <= kPrintedLeftOut)
            debugPrint(
                QStringLiteral("An entry left out: %1").arg(json_util::boundedError(reason)));
        note(reason);
    }
    void printRest(const QString& file) const {
        if (leftOut > kPrintedLeftOut)
            debugPrint(QStringLiteral("%1: %2 more entries left out")
                           .arg(file)
                           .arg(leftOut - kPrintedLeftOut));
    }
    static constexpr size_t kPrintedLeftOut = 20;
};

// One track of the file, or nothing when it cannot be read. A track that lacks only its
// uuid gets a fresh one: nothing can refer to it yet.
JamTrackPtr readTrack(Json& item, const QSet<QString>& taken, ListRead& read) {
    if (json_util::holdsUnreadable(item)) {
        read.leaveOut("a number is out of range");
        return nullptr;
    }
    // Told apart without an exception, which a file of many such entries pays for each.
    if (!item.is_object() || !item.contains("path")) {
        read.leaveOut(item.is_object() ? "missing \"path\"" : "track is not an object");
        return nullptr;
    }
    try {
        return JamTrack::fromJson(item);
    } catch (const std::exception& e) {
        const Json* uuid = item.is_object() ? json_util::find(item, "uuid") : nullptr;
        if (!item.is_object() || (uuid && uuid->is_string())) {
            read.leaveOut(e.what());
            return nullptr;
        }
        QString fresh;
        do {
            fresh = uuidV4();
        } while (taken.contains(fresh));
        item["uuid"] = fresh.toStdString();
        try {
            JamTrackPtr t = JamTrack::fromJson(item);
            ++read.repaired;
            read.note(e.what());
            return t;
        } catch (const std::exception& again) {
            read.leaveOut(again.what());
            return nullptr;
        }
    }
}

}  // namespace

// What reading one of the two files gave, before any of it becomes the library's.
struct TrackData::FileRead {
    bool exists = false;
    Json list;
    qint64 bytes = 0;
    std::optional<std::string> error;  // it could not be read
};

struct TrackData::FilesRead {
    FileRead tracks;
    FileRead setlists;
};

namespace {

bool g_readOnWorker = false;

}  // namespace

TrackData::FileRead TrackData::readFile(const QString& path) {
    FileRead r;
    if (path.isEmpty() || !DataFileReader::exists(path)) return r;
    r.exists = true;
    try {
        r.list = readArray(path, &r.bytes);
    } catch (const std::exception& e) {
        r.error = e.what();
    }
    return r;
}

void TrackData::setReadOnWorker(bool onWorker) {
    g_readOnWorker = onWorker;
}

TrackData& TrackData::instance() {
    if (!g_instance) {
        g_instance = new TrackData();
        g_instance->load();
    }
    return *g_instance;
}

void TrackData::setFileLimitForTests(qint64 bytes) {
    g_fileLimitForTests = bytes;
}

void TrackData::resetForTests() {
    QThreadPool::globalInstance()->waitForDone();
    FileRewriter::waitAllIdle();
    delete g_instance;
    g_instance = nullptr;
}

TrackData::TrackData() : _alive(std::make_shared<int>(0)) {}
TrackData::~TrackData() {
    if (!_writesWhileLoading.empty()) FileRewriter::noteChangesAwaitingRead(-1);
}

void TrackData::load() {
    tracks.clear();
    // A library that waited for another program to let go of its file loads after the
    // tracks.
    connect(&PresetsStorage::instance(), &PresetsStorage::loaded, this, &TrackData::linkLatePresets,
            Qt::UniqueConnection);
    const auto dir = PlatformUtils::getAppDataDirectory();
    // Without the data folder nothing is read or written at all: the bare names would
    // reach into whatever folder the program was started in, other programs' files.
    _tracksFile = dir ? QDir(*dir).filePath(QStringLiteral("tracks.json")) : QString();
    _setlistsFile = dir ? QDir(*dir).filePath(QStringLiteral("setlists.json")) : QString();
    if (!dir) {
        debugPrint(
            QStringLiteral("No application data folder; the track library is kept in memory only"));
    } else {
        _tracksWriter = std::make_unique<FileRewriter>(_tracksFile, [this] {
            Json list = Json::array();
            for (const auto& t : tracks) list.push_back(t->toJson());
            return json_util::dumpBytes(list);
        });
        _setlistsWriter = std::make_unique<FileRewriter>(_setlistsFile, [this] {
            Json list = Json::array();
            for (const auto& s : setlists) list.push_back(s->toJson());
            return json_util::dumpBytes(list);
        });
        // What the next start would refuse to read is never written.
        const qint64 limit =
            g_fileLimitForTests > 0 ? g_fileLimitForTests : DataFileReader::kLibraryLimit;
        _tracksWriter->setMaxBytes(limit);
        _setlistsWriter->setMaxBytes(limit);
    }

    // Reading and decoding a large library takes a while: the window need not wait for
    // it, the pages that show tracks wait for the load.
    auto read = [tracksFile = _tracksFile, setlistsFile = _setlistsFile] {
        return FilesRead{readFile(tracksFile), readFile(setlistsFile)};
    };
    std::weak_ptr<int> alive = _alive;
    // A data folder that does not answer at start is read once it does; saves asked for
    // meanwhile wait for the read, as they wait for a read on the worker.
    if (dir && !DataFolderGate::isOpen()) {
        DataFolderGate::whenOpen([this, alive, read] {
            if (!alive.expired()) startReading(read);
        });
        return;
    }
    startReading(read);
}

void TrackData::startReading(std::function<FilesRead()> read) {
    if (!g_readOnWorker || _tracksFile.isEmpty()) {
        finishLoading(read());
        return;
    }
    std::weak_ptr<int> alive = _alive;
    QThreadPool::globalInstance()->start([this, alive, read] {
        auto files = std::make_shared<FilesRead>(read());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, files] {
                if (!alive.expired()) finishLoading(std::move(*files));
            },
            Qt::QueuedConnection);
    });
}

void TrackData::finishLoading(FilesRead files) {
    QString failing;
    ListRead trackRead;
    ListRead setlistRead;
    try {
        if (files.tracks.exists) {
            failing = _tracksFile;
            _readTracksBytes = files.tracks.bytes;
            if (files.tracks.error) throw std::runtime_error(*files.tracks.error);
            Json& list = files.tracks.list;
            std::vector<JamTrackPtr> read;
            read.reserve(list.size());
            QSet<QString> uuids;
            for (Json& item : list) {
                JamTrackPtr t = readTrack(item, uuids, trackRead);
                if (!t) continue;
                uuids.insert(t->uuid);
                read.push_back(std::move(t));
            }
            // Tracks added while the file was read (on a worker) come after it.
            for (auto& added : tracks) read.push_back(std::move(added));
            tracks = std::move(read);
        }
        // Read without a track file too: the next change of a setlist writes the file
        // whole, and one never read would be written over with nothing.
        if (files.setlists.exists) {
            failing = _setlistsFile;
            if (files.setlists.error) throw std::runtime_error(*files.setlists.error);
            const Json& sl = files.setlists.list;
            // Found by uuid through an index: a long setlist against a large library
            // looked every reference up along all the tracks.
            QHash<QString, JamTrackPtr> byUuid;
            byUuid.reserve(qsizetype(tracks.size()));
            // Of two tracks with one uuid, the first is found, as findByUuid finds it.
            for (auto t = tracks.rbegin(); t != tracks.rend(); ++t) byUuid.insert((*t)->uuid, *t);
            auto resolve = [&byUuid](const QString& u) { return byUuid.value(u); };
            std::vector<SetlistPtr> readLists;
            for (const Json& item : sl) {
                try {
                    size_t references = 0;
                    readLists.push_back(Setlist::fromJson(item, resolve, &references));
                    setlistRead.referencesLeftOut += references;
                    if (references) setlistRead.note("a track reference is not a text");
                } catch (const std::exception& e) {
                    setlistRead.leaveOut(e.what());
                }
            }
            for (auto& added : setlists) readLists.push_back(std::move(added));
            setlists = std::move(readLists);
            tellOfMissingTracks(files.tracks.exists);
        }
    } catch (const std::exception& e) {
        const QString reason = json_util::boundedError(e.what());
        debugPrint(reason);
        // The user's file is moved aside before the next save can replace it. The
        // setlists refer to the tracks by uuid: without the tracks they cannot be read,
        // and the next change would write them over, so they go aside with them.
        if (failing == _tracksFile)
            FileRewriter::setAside(failing, reason, QStringLiteral("The track library"),
                                   _setlistsFile);
        else
            FileRewriter::setAside(failing, reason, QStringLiteral("The setlists"));
    }
    trackRead.printRest(QStringLiteral("tracks.json"));
    setlistRead.printRest(QStringLiteral("setlists.json"));
    // Entries that could not be read cost only themselves. The files as they were stay
    // beside the rewritten ones; the setlists go with tracks left out, since the next
    // save of the setlists drops what referred to them.
    bool setlistsKept = false;
    if (trackRead.changed()) {
        QStringList parts;
        if (trackRead.leftOut)
            parts << QStringLiteral("%1 could not be read and %2 left out")
                         .arg(counted(trackRead.leftOut, "track", "tracks"),
                              trackRead.leftOut == 1 ? QStringLiteral("was")
                                                     : QStringLiteral("were"));
        if (trackRead.repaired)
            parts << QStringLiteral("%1 without a uuid %2 given a new one")
                         .arg(counted(trackRead.repaired, "track", "tracks"),
                              trackRead.repaired == 1 ? QStringLiteral("was")
                                                      : QStringLiteral("were"));
        const QString companion = trackRead.leftOut ? _setlistsFile : QString();
        FileRewriter::keepOriginal(
            _tracksFile, trackRead.why,
            QStringLiteral("The track library: %1.").arg(parts.join(QStringLiteral("; "))),
            companion);
        setlistsKept = !companion.isEmpty();
        saveTracks();
    }
    if (setlistRead.changed()) {
        if (!setlistsKept) {
            QStringList parts;
            if (setlistRead.leftOut) parts << counted(setlistRead.leftOut, "setlist", "setlists");
            if (setlistRead.referencesLeftOut)
                parts << counted(setlistRead.referencesLeftOut, "track reference",
                                 "track references");
            const bool one = setlistRead.leftOut + setlistRead.referencesLeftOut == 1;
            FileRewriter::keepOriginal(
                _setlistsFile, setlistRead.why,
                QStringLiteral("The setlists: %1 could not be read and %2 left out.")
                    .arg(parts.join(QStringLiteral(" and ")),
                         one ? QStringLiteral("was") : QStringLiteral("were")));
        }
        saveSetlists();
    }
    // Tracks read before a failure of the setlists still make "All Tracks".
    rebuildAllTracks();
    loaded = true;
    // Saves asked for while the files were read write what was read, never over it.
    std::vector<std::pair<FileRewriter*, StatusCallback>> pending;
    pending.swap(_writesWhileLoading);
    if (!pending.empty()) FileRewriter::noteChangesAwaitingRead(-1);
    for (auto& [writer, done] : pending) write(writer, std::move(done));
    AudioPicker::instance().setBookmarkCallback([](const QString& oldPath, const QString& newPath) {
        if (g_instance) g_instance->_onBookmarkUpdated(oldPath, newPath);
    });
}

// Songs of the setlists that the library lacks stay in the setlists (they are written
// back as they were), and the user hears once why they cannot be played.
void TrackData::tellOfMissingTracks(bool haveTrackFile) {
    size_t count = 0;
    for (const auto& s : setlists) count += s->missing.size();
    if (count == 0) return;
    const QString songs = counted(count, "song", "songs");
    const QString text =
        haveTrackFile ? QStringLiteral(
                            "The setlists hold %1 that the track library does not have. They "
                            "are kept in the setlists but cannot be played.")
                            .arg(songs)
                      : QStringLiteral(
                            "The track library (\"tracks.json\") was not found, so the %1 of "
                            "the setlists cannot be played. They are kept in the setlists for "
                            "when the library is back.")
                            .arg(songs);
    debugPrint(text);
    UserNotices::instance().post(text, UserNotices::Kind::Warning);
}

void TrackData::waitLoading(std::function<void()> done) {
    waitStep(20, std::move(done));
}

void TrackData::waitStep(int left, std::function<void()> done) {
    if (loaded || left == 0) {
        if (done) done();
        return;
    }
    Scheduler::instance().singleShot(200, [this, left, done = std::move(done)]() mutable {
        waitStep(left - 1, std::move(done));
    });
}

void TrackData::rebuildAllTracks() {
    allTracks.clear();
    for (const auto& t : tracks) allTracks.addTrack(t);
}

void TrackData::saveTracks(StatusCallback done) {
    rebuildAllTracks();
    write(_tracksWriter.get(), std::move(done));
}

void TrackData::saveSetlists(StatusCallback done) {
    write(_setlistsWriter.get(), std::move(done));
}

void TrackData::write(FileRewriter* writer, StatusCallback done) {
    if (writer && !loaded) {
        if (_writesWhileLoading.empty()) FileRewriter::noteChangesAwaitingRead(1);
        _writesWhileLoading.emplace_back(writer, std::move(done));
        return;
    }
    if (writer) {
        writer->scheduleWrite(toDone(std::move(done)));
        return;
    }
    // No data folder: the change lives in memory for the run, as the user was told.
    if (done)
        Scheduler::instance().singleShot(0, [done = std::move(done)] { done(Status::success()); });
}

JamTrackPtr TrackData::findByUuid(const QString& uuid) const {
    for (const auto& t : tracks)
        if (t->uuid == uuid) return t;
    return nullptr;
}

SetlistPtr TrackData::findSetlist(const QString& name) const {
    for (const auto& s : setlists)
        if (s->name == name) return s;
    return nullptr;
}

QString TrackData::_generateUuid() const {
    QString u;
    do {
        u = uuidV4();
    } while (findByUuid(u));
    return u;
}

bool TrackData::isPresetInUse(const QString& presetUuid) const {
    for (const auto& t : tracks) {
        if (t->automation.initialEvent->presetId == presetUuid) return true;
        for (const auto& e : t->automation.events)
            if (e->presetId == presetUuid) return true;
    }
    return false;
}

void TrackData::clearPresets(const std::function<bool(const QString&)>& matches) {
    auto clear = [&](AutomationEvent& e) {
        if (!matches(e.presetId)) return;
        e.presetId.clear();
        e.preset.reset();
    };
    for (const auto& t : tracks) {
        clear(*t->automation.initialEvent);
        for (const auto& e : t->automation.events) clear(*e);
    }
}

void TrackData::linkLatePresets() {
    // Only the link: the cabinet level an event was read with is the file's, as it is when
    // the library came first.
    auto link = [](AutomationEvent& e) {
        if (!e.presetId.isEmpty() && !e.preset)
            e.preset = PresetsStorage::instance().findPresetByUuid(e.presetId);
    };
    for (const auto& t : tracks) {
        link(*t->automation.initialEvent);
        for (const auto& e : t->automation.events) link(*e);
    }
}

void TrackData::removePresetInstances(const QString& presetUuid) {
    clearPresets([&](const QString& id) { return id == presetUuid; });
    saveTracks();
}

void TrackData::removeMultiplePresetsInstances(const QStringList& presetUuids) {
    clearPresets([&](const QString& id) { return presetUuids.contains(id); });
    saveTracks();
}

bool TrackData::removeItemsOf(const JamTrack& track) {
    bool removed = false;
    for (const auto& s : setlists) {
        for (size_t i = s->items.size(); i-- > 0;) {
            if (s->items[i].trackUuid == track.uuid) {
                s->items.erase(s->items.begin() + qsizetype(i));
                removed = true;
            }
        }
    }
    return removed;
}

void TrackData::removeTrack(const JamTrackPtr& track, StatusCallback done) {
    auto it = std::find(tracks.begin(), tracks.end(), track);
    if (!track || it == tracks.end()) {
        if (done) done(Status::success());
        return;
    }
    removeTracks({track}, std::move(done));
}

void TrackData::removeTracks(const std::vector<JamTrackPtr>& list, StatusCallback done) {
    bool itemsRemoved = false;
    for (const auto& t : list) {
        if (!t) continue;
        tracks.erase(std::remove(tracks.begin(), tracks.end(), t), tracks.end());
        itemsRemoved = removeItemsOf(*t) || itemsRemoved;
    }
    auto saveTracksThen = [this, done = std::move(done)](const Status& first) mutable {
        saveTracks([first, done = std::move(done)](const Status& s) {
            if (done) done(first.ok() ? s : first);
        });
    };
    if (itemsRemoved)
        saveSetlists(std::move(saveTracksThen));
    else
        saveTracksThen(Status::success());
}

QString TrackData::addTracks(std::vector<JamTrackPtr> added) {
    if (_tracksWriter) {
        // The file as last written (or read), and what the new ones add to it: the
        // other changes made since are small beside a batch big enough to matter, and
        // the writer itself never writes past the limit either way.
        const qint64 written = _tracksWriter->lastSize();
        qint64 size = std::max<qint64>(written > 0 ? written : _readTracksBytes, 2);
        for (const auto& t : added) size += json_util::dumpBytes(t->toJson()).size() + 1;
        const QString why = _tracksWriter->overLimitReason(size);
        if (!why.isEmpty()) {
            debugPrint(QStringLiteral("Not adding %1 tracks: %2").arg(added.size()).arg(why));
            return QStringLiteral("The track library cannot take %1: %2.")
                .arg(added.size() == 1 ? QStringLiteral("this track")
                                       : QStringLiteral("these %1 tracks").arg(added.size()),
                     why);
        }
    }
    for (auto& t : added) tracks.push_back(std::move(t));
    return {};
}

void TrackData::addSetlist(const QString& name) {
    setlists.push_back(std::make_shared<Setlist>(cutName(name)));
    saveSetlists();
}

void TrackData::removeSetlist(const SetlistPtr& setlist, StatusCallback done) {
    auto it = std::find(setlists.begin(), setlists.end(), setlist);
    if (!setlist || it == setlists.end()) {
        if (done) done(Status::success());
        return;
    }
    setlists.erase(it);
    saveSetlists(std::move(done));
}

void TrackData::_onBookmarkUpdated(const QString& oldPath, const QString& newPath) {
    for (const auto& t : tracks) {
        if (t->path == oldPath) {
            t->path = newPath;
            saveTracks();
        }
    }
}
