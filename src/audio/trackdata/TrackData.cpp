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
    // The first entry left out: its "name" (null when it has none) and why.
    QString firstName;
    QString firstWhy;
    bool changed() const { return leftOut + repaired + referencesLeftOut > 0; }
    void note(const char* reason) {
        if (why.isEmpty()) why = json_util::boundedError(reason);
    }
    void leaveOut(const char* reason, const Json& entry) {
        // A file of many bad entries would otherwise print a line for each, which took
        // longer than reading the file.
        if (++leftOut <= kPrintedLeftOut)
            debugPrint(
                QStringLiteral("An entry left out: %1").arg(json_util::boundedError(reason)));
        if (leftOut == 1) {
            firstWhy = json_util::boundedError(reason);
            const Json* name = entry.is_object() ? json_util::find(entry, "name") : nullptr;
            if (name && name->is_string())
                firstName = cutName(QString::fromStdString(name->get<std::string>()));
        }
        note(reason);
    }
    // Which entry could not be read, and why: " (“Solo”: \"speed\" is not ...)".
    QString firstLeftOut() const {
        if (leftOut == 0) return {};
        const QString which =
            firstName.isNull()
                ? QStringLiteral("%1 without a name")
                      .arg(leftOut == 1 ? QStringLiteral("one") : QStringLiteral("the first"))
                : (leftOut == 1 ? QString() : QStringLiteral("the first, ")) +
                      QStringLiteral("“%1”").arg(firstName);
        return QStringLiteral(" (%1: %2)").arg(which, firstWhy);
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
// uuid gets a fresh one: nothing can refer to it yet. Told apart without an exception,
// which a file of many bad entries paid for each.
JamTrackPtr readTrack(Json& item, const QSet<QString>& taken, ListRead& read) {
    if (json_util::holdsUnreadable(item)) {
        read.leaveOut("a number is out of range", item);
        return nullptr;
    }
    if (!item.is_object()) {
        read.leaveOut("track is not an object", item);
        return nullptr;
    }
    std::string why;
    if (JamTrackPtr t = JamTrack::fromJson(item, &why)) return t;
    const Json* uuid = json_util::find(item, "uuid");
    if (uuid && uuid->is_string()) {
        read.leaveOut(why.c_str(), item);
        return nullptr;
    }
    QString fresh;
    do {
        fresh = uuidV4();
    } while (taken.contains(fresh));
    item["uuid"] = fresh.toStdString();
    std::string again;
    JamTrackPtr t = JamTrack::fromJson(item, &again);
    if (!t) {
        read.leaveOut(again.c_str(), item);
        return nullptr;
    }
    ++read.repaired;
    read.note(why.c_str());
    return t;
}

}  // namespace

// What reading one of the two files gave, before any of it becomes the library's.
struct TrackData::FileRead {
    bool exists = false;
    qint64 bytes = 0;
    std::optional<std::string> error;  // it could not be read
    QString absentTarget;              // it is a link to what is not there
};

// Both files read and their entries made into tracks and setlists, on a worker: a file
// of many entries (or many bad ones) holds neither the window nor the quit.
struct TrackData::FilesRead {
    FileRead tracksFile;
    FileRead setlistsFile;
    std::vector<JamTrackPtr> tracks;
    std::vector<SetlistPtr> setlists;
    ListRead trackRead;
    ListRead setlistRead;
};

namespace {

bool g_readOnWorker = false;
std::function<void()> g_beforeReadForTests;

}  // namespace

TrackData::FileRead TrackData::readFile(const QString& path, Json* list) {
    FileRead r;
    if (path.isEmpty()) return r;
    r.absentTarget = FileRewriter::absentLinkTarget(path);
    if (!r.absentTarget.isEmpty() || !DataFileReader::exists(path)) return r;
    r.exists = true;
    try {
        *list = readArray(path, &r.bytes);
    } catch (const std::exception& e) {
        r.error = e.what();
    }
    return r;
}

TrackData::FilesRead TrackData::readFiles(const QString& tracksPath, const QString& setlistsPath) {
    FilesRead out;
    Json list;
    out.tracksFile = readFile(tracksPath, &list);
    if (out.tracksFile.exists && !out.tracksFile.error) {
        out.tracks.reserve(list.size());
        QSet<QString> uuids;
        for (Json& item : list) {
            JamTrackPtr t = readTrack(item, uuids, out.trackRead);
            if (!t) continue;
            uuids.insert(t->uuid);
            out.tracks.push_back(std::move(t));
        }
    }
    // Without the tracks the setlists cannot be read: they go aside with them.
    if (out.tracksFile.error) return out;
    list = Json();
    // Read without a track file too: the next change of a setlist writes the file
    // whole, and one never read would be written over with nothing.
    out.setlistsFile = readFile(setlistsPath, &list);
    if (!out.setlistsFile.exists || out.setlistsFile.error) return out;
    // Found by uuid through an index: a long setlist against a large library looked
    // every reference up along all the tracks. Of two tracks with one uuid, the first is
    // found, as findByUuid finds it.
    QHash<QString, JamTrackPtr> byUuid;
    byUuid.reserve(qsizetype(out.tracks.size()));
    for (auto t = out.tracks.rbegin(); t != out.tracks.rend(); ++t) byUuid.insert((*t)->uuid, *t);
    auto resolve = [&byUuid](const QString& u) { return byUuid.value(u); };
    ListRead& read = out.setlistRead;
    for (const Json& item : list) {
        size_t references = 0;
        std::string why;
        SetlistPtr s = Setlist::fromJson(item, resolve, &references, &why);
        if (!s) {
            read.leaveOut(why.c_str(), item);
            continue;
        }
        read.referencesLeftOut += references;
        if (references) read.note("a track reference is not a text");
        out.setlists.push_back(std::move(s));
    }
    return out;
}

void TrackData::setBeforeReadForTests(std::function<void()> fn) {
    g_beforeReadForTests = std::move(fn);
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
TrackData::~TrackData() = default;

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
    // it, the pages that show tracks wait for the load. What is saved meanwhile waits
    // for it too, and carries what was read.
    const bool onWorker = g_readOnWorker && dir;
    auto read = [this, onWorker] {
        if (onWorker)
            readOnWorker(_tracksFile, _setlistsFile);
        else
            finishLoading(readFiles(_tracksFile, _setlistsFile));
    };
    if (onWorker || (dir && !DataFolderGate::isOpen())) {
        _tracksWriter->holdWritesUntilRead();
        _setlistsWriter->holdWritesUntilRead();
    }
    // A data folder that does not answer at start is read once it does.
    if (dir && !DataFolderGate::isOpen()) {
        std::weak_ptr<int> alive = _alive;
        DataFolderGate::whenOpen([alive, read] {
            if (!alive.expired()) read();
        });
        return;
    }
    read();
}

void TrackData::readOnWorker(const QString& tracksPath, const QString& setlistsPath) {
    std::weak_ptr<int> alive = _alive;
    QThreadPool::globalInstance()->start(
        [this, alive, tracksPath, setlistsPath, before = g_beforeReadForTests] {
            if (before) before();
            auto files = std::make_shared<FilesRead>(readFiles(tracksPath, setlistsPath));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, files] {
                    if (!alive.expired()) finishLoading(std::move(*files));
                },
                Qt::QueuedConnection);
        });
}

void TrackData::finishLoading(FilesRead files) {
    const bool late = loaded;
    const bool tracksFailed = files.tracksFile.exists && files.tracksFile.error;
    if (files.tracksFile.exists) {
        _readTracksBytes = files.tracksFile.bytes;
        if (tracksFailed) {
            const QString reason = json_util::boundedError(*files.tracksFile.error);
            debugPrint(reason);
            // The user's file is moved aside before the next save can replace it. The
            // setlists refer to the tracks by uuid: without the tracks they cannot be
            // read, and the next change would write them over, so they go aside with
            // them.
            FileRewriter::setAside(_tracksFile, reason, QStringLiteral("The track library"),
                                   _setlistsFile);
        } else {
            // Tracks added while the file was read (on a worker, or while it was away)
            // come after it.
            for (auto& added : tracks) files.tracks.push_back(std::move(added));
            tracks = std::move(files.tracks);
        }
    }
    const QString wasAbsent = _absentTracksTarget;
    _absentTracksTarget = files.tracksFile.absentTarget;
    if (files.setlistsFile.exists) {
        if (files.setlistsFile.error) {
            const QString reason = json_util::boundedError(*files.setlistsFile.error);
            debugPrint(reason);
            FileRewriter::setAside(_setlistsFile, reason, QStringLiteral("The setlists"));
        } else {
            for (auto& added : setlists) files.setlists.push_back(std::move(added));
            setlists = std::move(files.setlists);
            tellOfMissingTracks(files.tracksFile.exists);
        }
    }
    // Only the link: the cabinet level an event was read with is the file's.
    linkLatePresets();
    const ListRead& trackRead = files.trackRead;
    const ListRead& setlistRead = files.setlistRead;
    trackRead.printRest(QStringLiteral("tracks.json"));
    setlistRead.printRest(QStringLiteral("setlists.json"));
    // Entries that could not be read cost only themselves. The files as they were stay
    // beside the rewritten ones; the setlists go with tracks left out, since the next
    // save of the setlists drops what referred to them.
    bool setlistsKept = false;
    if (trackRead.changed()) {
        QStringList parts;
        if (trackRead.leftOut)
            parts << QStringLiteral("%1 could not be read and %2 left out%3")
                         .arg(counted(trackRead.leftOut, "track", "tracks"),
                              trackRead.leftOut == 1 ? QStringLiteral("was")
                                                     : QStringLiteral("were"),
                              trackRead.firstLeftOut());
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
                QStringLiteral("The setlists: %1 could not be read and %2 left out%3.")
                    .arg(parts.join(QStringLiteral(" and ")),
                         one ? QStringLiteral("was") : QStringLiteral("were"),
                         setlistRead.firstLeftOut()));
        }
        saveSetlists();
    }
    // Tracks read before a failure of the setlists still make "All Tracks".
    rebuildAllTracks();
    loaded = true;
    // Saves asked for while the files were read write what was read, never over it.
    if (_setlistsWriter) _setlistsWriter->releaseWrites();
    if (_tracksWriter) {
        if (_absentTracksTarget.isEmpty())
            _tracksWriter->releaseWrites();
        else
            _tracksWriter->dropHeldWrites();
    }
    if (!wasAbsent.isEmpty() && _absentTracksTarget.isEmpty())
        tracksBack(wasAbsent, files.tracksFile.exists);
    if (late) {
        // Gone again before it could be read.
        if (!_absentTracksTarget.isEmpty()) watchAbsentTracks();
        Q_EMIT refilled();
        return;
    }
    if (!_absentTracksTarget.isEmpty()) tellOfAbsentTracks();
    AudioPicker::instance().setBookmarkCallback([](const QString& oldPath, const QString& newPath) {
        if (g_instance) g_instance->_onBookmarkUpdated(oldPath, newPath);
    });
    std::vector<std::function<void()>> waiting;
    waiting.swap(_waiters);
    for (auto& done : waiting)
        if (done) done();
}

// Songs of the setlists that the library lacks stay in the setlists (they are written
// back as they were), and the user hears once why they cannot be played.
void TrackData::tellOfMissingTracks(bool haveTrackFile) {
    size_t count = 0;
    for (const auto& s : setlists) count += s->missingCount();
    // A track file that is a link to what is not there is told of on its own.
    if (count == 0 || !_absentTracksTarget.isEmpty()) return;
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

// Nothing is written through the link (it would make the target's folders, or land under
// an empty mount point); the library is read once its target is there, and what was
// added meanwhile is saved with it.
void TrackData::tellOfAbsentTracks() {
    size_t missing = 0;
    for (const auto& s : setlists) missing += s->missingCount();
    const QString songs =
        missing ? QStringLiteral("the %1 of the setlists").arg(counted(missing, "song", "songs"))
                : QStringLiteral("its songs");
    const QString text =
        QStringLiteral(
            "The track library (\"tracks.json\") is a link to %1, which is not there: is its "
            "disk mounted? Until it is back %2 cannot be played; tracks added meanwhile are "
            "kept for this run and saved there once it is back.")
            .arg(_absentTracksTarget, songs);
    debugPrint(text);
    UserNotices::instance().post(text, UserNotices::Kind::Warning);
    _toldAbsent = text;
    watchAbsentTracks();
}

void TrackData::watchAbsentTracks() {
    std::weak_ptr<int> alive = _alive;
    _absentCheck = Scheduler::instance().singleShot(kAbsentCheckMs, [this, alive] {
        if (alive.expired() || _absentTracksTarget.isEmpty()) return;
        // Looked at on a worker: the disk it is on may be slow to answer.
        const QString path = _tracksFile;
        QThreadPool::globalInstance()->start([this, alive, path] {
            const bool back = FileRewriter::absentLinkTarget(path).isEmpty();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, back] {
                    if (alive.expired()) return;
                    if (back)
                        readOnWorker(_tracksFile, QString());
                    else
                        watchAbsentTracks();
                },
                Qt::QueuedConnection);
        });
    });
}

void TrackData::tracksBack(const QString& target, bool read) {
    resolveMissingSongs();
    // Without the link (the user took it away) the library starts anew in the data folder.
    QString text = read ? QStringLiteral("The track library is back at %1.").arg(target)
                        : QStringLiteral(
                              "The track library is no longer a link to %1; it is "
                              "kept in the data folder from now on.")
                              .arg(target);
    if (!_savesWhileAbsent.empty())
        text += QStringLiteral(" The tracks added meanwhile are saved with it.");
    debugPrint(text);
    UserNotices::instance().post(text, UserNotices::Kind::Info, _toldAbsent);
    std::vector<StatusCallback> waiting;
    waiting.swap(_savesWhileAbsent);
    if (waiting.empty()) return;
    rebuildAllTracks();
    for (auto& done : waiting) _tracksWriter->scheduleWrite(toDone(std::move(done)));
}

// Songs of the setlists that the library now has become items again, where they stood.
void TrackData::resolveMissingSongs() {
    for (const auto& s : setlists) {
        if (s->missingCount() == 0) continue;
        auto fresh =
            Setlist::fromJson(s->toJson(), [this](const QString& u) { return findByUuid(u); });
        if (!fresh) continue;
        s->items = std::move(fresh->items);
        s->missingFirst = std::move(fresh->missingFirst);
    }
}

void TrackData::waitLoading(std::function<void()> done) {
    if (loaded) {
        if (done) done();
        return;
    }
    _waiters.push_back(std::move(done));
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
    if (writer && writer == _tracksWriter.get() && !_absentTracksTarget.isEmpty()) {
        // Kept for the run, and saved with the library once it is back.
        _savesWhileAbsent.push_back(std::move(done));
        return;
    }
    if (writer) {
        // While the files are read, the write waits for the read.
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
    for (const auto& t : tracks) t->automation.linkPresets();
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
                s->removeItem(i);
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
