/*
 * Checks that TrackData reads tracks.json and setlists.json from the fixture's folder, links what
 * they hold, and writes it back without losing what it could not use. A typical test plants file
 * bytes, drops the singleton with resetForTests(), and calls instance(), which starts the read. It
 * then changes the library, lets the writes finish, and compares the files, the copies kept aside
 * and the notices to the user. Singletons and test hooks are shared by the whole process, so order
 * matters: hooks are set before instance(), and waitAllIdle() comes before reading a file whose
 * save had no callback.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>
#include <optional>

#include "audio/trackdata/TrackData.h"
#include "audio_picker/AudioPicker.h"
#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "platform/UserNotices.h"
#include "support/ClosedDataFolder.h"
#include "support/HeldFile.h"
#include "support/PresetLibraryFixture.h"
#include "support/VirtualScheduler.h"
#include "utilities/DebugPrint.h"

namespace {

// A track file as the writer produces it: compact, keys in the writer's order, reals
// with a fractional part.
const QByteArray kTracks =
    R"([{"path":"/music/a.mp3","name":"A","uuid":"11111111-1111-4111-8111-111111111111",)"
    R"("events":[{"type":0,"time":0,"preset_id":"p-1","cab_override":false,"cab_level":0.0},)"
    R"({"type":0,"time":10000,"preset_id":"p-2","cab_override":true,"cab_level":-3.5},)"
    R"({"type":1,"time":12345,"preset_id":"","cab_override":false,"cab_level":0.0}],)"
    R"("loop_enable":true,"loop_use_points":false,"loop_times":2,"speed":0.75,"pitch":-3},)"
    R"({"path":"yt:abc","name":"B )"
    "\xc3\xa9"
    R"(","uuid":"22222222-2222-4222-8222-222222222222",)"
    R"("events":[{"type":0,"time":0,"preset_id":"","cab_override":false,"cab_level":0.0}],)"
    R"("loop_enable":false,"loop_use_points":false,"loop_times":0,"speed":1.0,"pitch":0}])";

// One setlist that names the second track twice, around the first. It covers a repeated entry and
// an order that differs from the track file's.
const QByteArray kSetlists =
    R"([{"name":"Gig","tracks":["22222222-2222-4222-8222-222222222222",)"
    R"("11111111-1111-4111-8111-111111111111","22222222-2222-4222-8222-222222222222"]}])";

// Adds the track files and their singletons to the preset library fixture. The tests build on its
// folder, so tracks and presets sit side by side in `dir`.
class TrackDataTest : public PresetLibraryFixture {
protected:
    // The singletons outlive a single test, so each test starts by dropping them. The console is
    // cleared as well, since printed() searches all of its text and would otherwise find lines
    // from an earlier test.
    void SetUp() override {
        PresetLibraryFixture::SetUp();
        TrackData::resetForTests();
        AudioPicker::resetForTests();
        DebugConsole::instance().clear();
    }
    // Runs in the reverse order of SetUp(): the singletons go first, while the fixture they were
    // used with is still set up.
    void TearDown() override {
        TrackData::resetForTests();
        AudioPicker::resetForTests();
        PresetLibraryFixture::TearDown();
    }
    QString tracksPath() const { return dir.file("tracks.json"); }
    QString setlistsPath() const { return dir.file("setlists.json"); }

    // Acts as a program start. The old instance is dropped, the given bytes are put in place, and
    // instance() then reads them. An empty optional leaves that file as it is on disk and does not
    // delete it, so passing std::nullopt twice reads back what the previous instance wrote.
    TrackData& loadFiles(const std::optional<QByteArray>& tracks,
                         const std::optional<QByteArray>& setlists) {
        TrackData::resetForTests();
        if (tracks) writeFileBytes(tracksPath(), *tracks);
        if (setlists) writeFileBytes(setlistsPath(), *setlists);
        return TrackData::instance();
    }
    // Turns the callback form of the save into a returned Status, so a test can go straight on to
    // compare the file once the write has reported its result.
    Status saveTracks(TrackData& d) {
        return await([&](StatusCallback cb) { d.saveTracks(cb); });
    }
    static bool printed(const QString& text) {
        return DebugConsole::instance().text().contains(text);
    }
};

}  // namespace

// Compares bytes rather than parsed values, so a change in key order, spacing, number format or
// the encoding of the non-ASCII name fails here too.
TEST_F(TrackDataTest, BothFilesRoundTripByteForByte) {
    load();
    TrackData& d = loadFiles(kTracks, kSetlists);
    ASSERT_TRUE(d.loaded);
    ASSERT_EQ(d.tracks.size(), 2u);
    const JamTrack& a = *d.tracks[0];
    // The track has three events in the file. The one at time 0 becomes initialEvent and the other
    // two fill `events`, so events[0] is the file's second event, the one with level -3.5.
    EXPECT_EQ(a.automation.initialEvent->presetId, "p-1");
    ASSERT_EQ(a.automation.events.size(), 2u);
    EXPECT_EQ(a.automation.events[0]->cabLevel, -3.5);
    EXPECT_EQ(a.automation.events[1]->type, AutomationEventType::loop);
    EXPECT_EQ(a.loopTimes, 2);
    EXPECT_EQ(a.speed, 0.75);
    EXPECT_EQ(a.pitch, -3);
    ASSERT_EQ(d.setlists.size(), 1u);
    EXPECT_EQ(d.setlists[0]->items.size(), 3u);
    EXPECT_EQ(d.setlists[0]->items[1].track, d.tracks[0]) << "items share the library's track";
    // All Tracks holds each of the two tracks once, while the setlist above has three items
    // because one track is repeated.
    EXPECT_EQ(d.allTracks.items.size(), 2u);

    ASSERT_TRUE(saveTracks(d).ok());
    ASSERT_TRUE(await([&](StatusCallback cb) { d.saveSetlists(cb); }).ok());
    EXPECT_EQ(readFileBytes(tracksPath()), kTracks);
    EXPECT_EQ(readFileBytes(setlistsPath()), kSetlists);
}

// Read on a worker, the library fills in after instance() returns, and a save asked for
// in the meantime writes what was read, never an empty list over the file.
TEST_F(TrackDataTest, ReadOnAWorkerTheLibraryFillsInLaterAndNoSaveWritesOverIt) {
    // The worker switch is on only around the call that creates the instance, since that is where
    // the read starts. Turning it off again at once keeps later loads in the same process
    // synchronous.
    load();
    TrackData::setReadOnWorker(true);
    TrackData& d = loadFiles(kTracks, kSetlists);
    TrackData::setReadOnWorker(false);
    // Noted before anything else runs, so it shows the state in which instance() returned. The
    // save that follows is therefore asked for while the lists are still empty.
    const bool filledAtOnce = d.loaded;
    d.saveTracks();
    EXPECT_FALSE(filledAtOnce) << "the read is the worker's";
    // The result of the worker's read arrives while the test spins, so `loaded` has to be waited
    // for and cannot be checked directly.
    ASSERT_TRUE(spinUntil([&] { return d.loaded; }));
    EXPECT_EQ(d.tracks.size(), 2u);
    ASSERT_EQ(d.setlists.size(), 1u);
    EXPECT_EQ(d.setlists[0]->items.size(), 3u);
    // The early save has no callback, so the test waits for the writer to go idle. Had that save
    // written the empty list, the file would now hold no tracks instead of kTracks.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readFileBytes(tracksPath()), kTracks);
    EXPECT_EQ(readFileBytes(setlistsPath()), kSetlists);

    // A setlist made before the files were in is kept beside theirs.
    TrackData::setReadOnWorker(true);
    // loadFiles() writes both files again, so this part starts from the single setlist "Gig"
    // whatever the first part left behind.
    TrackData& again = loadFiles(kTracks, kSetlists);
    TrackData::setReadOnWorker(false);
    again.addSetlist("Early");
    ASSERT_TRUE(spinUntil([&] { return again.loaded; }));
    // The file's setlist comes first and the early one is appended: "Gig" at 0, "Early" at 1. Both
    // must also reach the disk, which the size of the stored list confirms below.
    ASSERT_EQ(again.setlists.size(), 2u);
    EXPECT_EQ(again.setlists[0]->name, "Gig");
    EXPECT_EQ(again.setlists[1]->name, "Early");
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readFileJson(setlistsPath()).size(), 2u);
}

// The engine follows the events in order: a file written by hand or by another program
// with events at 30 s, 10 s, 30 s would send nothing at 10 s.
TEST_F(TrackDataTest, EventsAreReadInTimeOrderAndEqualTimesKeepTheirOrder) {
    // The event at time 0 becomes initialEvent and is not in the list below. The other four arrive
    // as 30000, 10000, 10000, 30000 and must be sorted stably: the loop event, which has no preset
    // id, stays before "early", and "late" stays before "later".
    load();
    TrackData& d = loadFiles(
        R"([{"path":"/a.wav","name":"A","uuid":"u1","events":[{"type":0,"time":0},)"
        R"({"type":0,"time":30000,"preset_id":"late"},{"type":1,"time":10000},)"
        R"({"type":0,"time":10000,"preset_id":"early"},{"type":0,"time":30000,"preset_id":"later"}]}])",
        std::nullopt);
    ASSERT_EQ(d.tracks.size(), 1u);
    QStringList order;
    for (const auto& e : d.tracks[0]->automation.events)
        order << QString("%1 %2").arg(e->time).arg(e->presetId);
    EXPECT_EQ(order, (QStringList{"10000 ", "10000 early", "30000 late", "30000 later"}));
}

// The preset's cabinet level is -6.0, which differs from each level the events end up with. A
// level taken from the preset by mistake would therefore show.
TEST_F(TrackDataTest, EventsTakeTheLibrarysOwnPresetAndItsCabinetLevel) {
    Json preset = presetMap();
    preset["cabinet"] = {{"fx_type", 1}, {"enabled", true}, {"level", -6.0}};
    PresetsStorage& lib = load();
    const QString uuid = lib.savePreset(preset, "Crunch", "Rock");
    const QByteArray tracks = QByteArray(R"([{"path":"/a.wav","name":"A","uuid":"u1","events":[)") +
                              R"({"type":0,"time":0,"preset_id":")" + uuid.toUtf8() + R"("},)" +
                              R"({"type":0,"time":5,"preset_id":")" + uuid.toUtf8() +
                              R"(","cab_level":2.0},{"type":0,"time":6,"preset_id":"gone"}]}])";
    TrackData& d = loadFiles(tracks, std::nullopt);
    ASSERT_EQ(d.tracks.size(), 1u);
    const auto& automation = d.tracks[0]->automation;
    // Compares pointers, not contents: the event must share the library's preset object instead of
    // holding a copy that would go stale.
    EXPECT_EQ(automation.initialEvent->preset, lib.findPresetByUuid(uuid)) << "the same object";
    EXPECT_EQ(automation.initialEvent->name(), "Crunch");
    EXPECT_EQ(automation.initialEvent->cabLevel, 0.0) << "a missing cab_level still replaces it";
    EXPECT_EQ(automation.events[0]->cabLevel, 2.0);
    // An id the library does not know is kept as text with no preset behind it, so the reference
    // is not lost just because the preset is absent.
    EXPECT_EQ(automation.events[1]->presetId, "gone");
    EXPECT_EQ(automation.events[1]->preset, nullptr);
}

// A library that waited for another program to let go of its file loads after the tracks:
// their events then link to its presets as if it had come first, and keep the cabinet
// level they were read with.
TEST_F(TrackDataTest, EventsReadBeforeALateLibraryFindTheirPresetsOnceItHasLoaded) {
    // The library file holds only "p-1", while the first track in kTracks also uses "p-2". One
    // event can therefore be linked later and another must stay unlinked.
    Json preset = presetMap();
    preset["name"] = "Crunch";
    preset["uuid"] = "p-1";
    preset["cabinet"] = {{"fx_type", 1}, {"enabled", true}, {"level", -6.0}};
    writeFileBytes(
        libraryPath(),
        json_util::dumpBytes(
            {{"Version", 2},
             {"Categories",
              Json::array(
                  {{{"name", "Rock"}, {"uuid", "c-1"}, {"presets", Json::array({preset})}}})}}));
    writeFileBytes(tracksPath(), kTracks);
    // Has to exist before init(), so that the library finds its file in use and goes on without
    // having loaded it.
    HeldFile held;
    PresetsStorage& lib = PresetsStorage::instance();
    bool wentOn = false;
    // The callback comes even though the file is still held. Waiting for it shows that the start
    // goes on, and isWaitingForWriter() shows that the presets are still to come.
    lib.init([&] { wentOn = true; });
    ASSERT_TRUE(spinUntil([&] { return wentOn; }));
    ASSERT_TRUE(lib.isWaitingForWriter());
    TrackData& d = TrackData::instance();
    // A reference into the loaded track, taken before the library is ready. The checks after the
    // release use it again, so they prove that the existing events are linked in place.
    const auto& automation = d.tracks.at(0)->automation;
    EXPECT_EQ(automation.initialEvent->preset, nullptr);

    held.release();
    ASSERT_TRUE(spinUntil([&] { return lib.isLoaded(); }));
    EXPECT_EQ(automation.initialEvent->preset, lib.findPresetByUuid("p-1"));
    EXPECT_EQ(automation.initialEvent->name(), "Crunch");
    EXPECT_EQ(automation.initialEvent->cabLevel, 0.0) << "the file's level, not the preset's";
    EXPECT_EQ(automation.events[0]->presetId, "p-2");
    EXPECT_EQ(automation.events[0]->preset, nullptr) << "not in the library either";
}

// Covers damage to the file as a whole. Nothing is loaded from it, not even a good track in front
// of the damage, and both files are moved aside before a save could replace them.
TEST_F(TrackDataTest, AFileThatIsNoListOfTracksLoadsNothingAndIsKeptAsideBeforeTheNextSave) {
    struct Case {
        const char* name;
        QByteArray tracks;
    };
    // The junk after the NUL is built with an explicit length of 5, because a QByteArray made from
    // a plain C string would end at the NUL and leave valid JSON.
    const Case cases[] = {
        {"not JSON", "[{\"path\":"},
        {"valid JSON, then a NUL and junk",
         QByteArray(R"([{"path":"/a.wav","name":"A","uuid":"u1"}])") + QByteArray("\0junk", 5)},
        {"an object at the top", R"({"path":"/a.wav"})"},
        {"deep nesting", QByteArray(300, '[') + QByteArray(300, ']')},
    };
    load();
    // Files kept aside by the previous case are removed first. Otherwise the checks for exactly
    // one kept file would count leftovers.
    for (const auto& c : cases) {
        QFile::remove(tracksPath());
        QFile::remove(setlistsPath());
        for (const QString& f : keptAside(dir.path(), "tracks.json")) QFile::remove(dir.file(f));
        for (const QString& f : keptAside(dir.path(), "setlists.json")) QFile::remove(dir.file(f));
        UserNotices::instance().take();
        // One good track first: the file as a whole is unusable all the same.
        QByteArray content = c.tracks;
        // For content that starts with "[{", the opening bracket is cut off with mid(1) and a list
        // with one good track is put in front. The first case becomes a good track followed by an
        // object that breaks off. The object at the top and the nested arrays do not match and
        // stay as they are.
        if (content.startsWith("[{"))
            content = R"([{"path":"/ok.wav","name":"OK","uuid":"u0"},)" + content.mid(1);
        TrackData& d = loadFiles(content, kSetlists);
        EXPECT_TRUE(d.loaded) << c.name;
        EXPECT_TRUE(d.tracks.empty()) << c.name;
        EXPECT_TRUE(d.setlists.empty()) << c.name;
        // The file is already aside right after the load, before any save. The same check after
        // the save shows that the save did not set a second file aside.
        EXPECT_EQ(keptAside(dir.path(), "tracks.json").size(), 1u) << c.name;
        ASSERT_TRUE(saveTracks(d).ok()) << c.name;
        // With nothing loaded, the save writes an empty list under the original name. The faulty
        // content lives on only in the kept file, which must match it byte for byte.
        EXPECT_EQ(readFileBytes(tracksPath()), "[]") << c.name;
        const QStringList kept = keptAside(dir.path(), "tracks.json");
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(readFileBytes(dir.file(kept[0])), content) << c.name;

        // The setlists cannot be read without their tracks; they go aside with them,
        // byte for byte, and a new setlist does not write over them.
        d.addSetlist("New Setlist");
        ASSERT_TRUE(await([&](StatusCallback cb) { d.saveSetlists(cb); }).ok()) << c.name;
        const QStringList keptLists = keptAside(dir.path(), "setlists.json");
        ASSERT_EQ(keptLists.size(), 1u) << c.name;
        EXPECT_EQ(readFileBytes(dir.file(keptLists[0])), kSetlists) << c.name;
        // The offsets are the lengths of the plain names, 13 for "setlists.json" and 11 for
        // "tracks.json". What remains is the part added when the files were set aside, and it must
        // be equal so that the two can be recognised as a pair.
        EXPECT_EQ(keptLists[0].mid(13), kept[0].mid(11)) << "the same time mark: " << c.name;
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u) << "told once: " << c.name;
        // Named as they are on disk, so the user can find them.
        EXPECT_TRUE(notices[0].text.contains(kept[0])) << notices[0].text.toStdString();
        EXPECT_TRUE(notices[0].text.contains(keptLists[0])) << c.name;
    }
}

// Covers damage inside a single entry. That entry is dropped with a stated reason, the others
// load, and the untouched originals are kept because the rewritten files no longer hold
// everything.
TEST_F(TrackDataTest, OneBadTrackCostsOnlyItselfAndBothFilesAreKeptAsTheyWere) {
    struct Case {
        const char* name;
        QByteArray track;
        const char* told;  // which track, and why
    };
    // The JSON type has to match exactly, not just the value: speed 1 is refused where 1.0 is
    // accepted, and pitch 1.0 is refused where 1 is accepted. A missing uuid is not a reason for
    // refusal, so the entry with only a name is reported for its path.
    const Case cases[] = {
        {"a track without name", R"({"path":"/a.wav","uuid":"u1"})",
         R"((one without a name: missing "name"))"},
        {"an integer speed", R"({"path":"/a.wav","name":"X","uuid":"u1","speed":1})",
         "(\u201CX\u201D: \"speed\" is not a floating-point number)"},
        {"a real pitch", R"({"path":"/a.wav","name":"X","uuid":"u1","pitch":1.0})",
         "(\u201CX\u201D: \"pitch\" is not an integer)"},
        {"a text loop flag", R"({"path":"/a.wav","name":"X","uuid":"u1","loop_enable":"yes"})",
         "(\u201CX\u201D: \"loop_enable\" is not a boolean)"},
        {"an event type 2",
         R"({"path":"/a.wav","name":"X","uuid":"u1","events":[{"type":0},{"type":2}]})",
         "(\u201CX\u201D: unknown event type 2)"},
        {"an integer cab level",
         R"({"path":"/a.wav","name":"X","uuid":"u1","events":[{"cab_level":0}]})",
         "(\u201CX\u201D: \"cab_level\" is not a floating-point number)"},
        {"a number", "7", "(one without a name: track is not an object)"},
        {"no uuid and no path", R"({"name":"X"})", "(\u201CX\u201D: missing \"path\")"},
        // Valid JSON too large for a double: the rest of the file is still read.
        {"a number out of range", R"({"path":"/a.wav","name":"X","uuid":"u1","big":1e400})",
         "(\u201CX\u201D: a number is out of range)"},
        {"a number out of range in an event",
         R"({"path":"/a.wav","name":"X","uuid":"u1","events":[{"type":0,"cab_level":-1e999}]})",
         "(\u201CX\u201D: a number is out of range)"},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything but presets.json goes, because the preset library is loaded once before the
        // loop while the track files and their kept copies belong to one case.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            if (f != "presets.json") QFile::remove(dir.file(f));
        UserNotices::instance().take();
        // Puts the bad entry second of four. kTracks loses its own opening bracket through mid(1)
        // and supplies the closing one, so the loaded order must be "OK", "A" and then the second
        // track of kTracks.
        const QByteArray content =
            R"([{"path":"/ok.wav","name":"OK","uuid":"u0"},)" + c.track + "," + kTracks.mid(1);
        TrackData& d = loadFiles(content, kSetlists);
        ASSERT_EQ(d.tracks.size(), 3u);
        EXPECT_EQ(d.tracks[0]->name, "OK");
        EXPECT_EQ(d.tracks[1]->name, "A");
        ASSERT_EQ(d.setlists.size(), 1u);
        EXPECT_EQ(d.setlists[0]->items.size(), 3u);
        EXPECT_EQ(d.allTracks.items.size(), 3u);

        const QStringList kept = keptAside(dir.path(), "tracks.json");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFileBytes(dir.file(kept[0])), content) << "byte for byte";
        // None of the ids in kSetlists belongs to the bad track, and its three items all load. The
        // file is still kept aside, because one track left out is enough for that.
        const QStringList keptLists = keptAside(dir.path(), "setlists.json");
        ASSERT_EQ(keptLists.size(), 1u) << "what referred to the track left out is kept too";
        EXPECT_EQ(readFileBytes(dir.file(keptLists[0])), kSetlists);
        // Runs pending events before the notices are taken, so that one delivered through the
        // event loop is counted too, and a second one would fail the size check.
        QCoreApplication::processEvents();
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].text.contains(
            QString("1 track could not be read and was left out ") + c.told))
            << notices[0].text.toStdString();
        EXPECT_TRUE(notices[0].text.contains(kept[0])) << notices[0].text.toStdString();
        EXPECT_TRUE(notices[0].text.contains(keptLists[0])) << notices[0].text.toStdString();

        // Written at once: the next start reads the same and has nothing to tell.
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        // The test has asked for no save, so the three entries on disk come from the load itself,
        // which writes the reduced list back.
        EXPECT_EQ(readFileJson(tracksPath()).size(), 3u);
        // Reads what is on disk as the next start would. Without the write above, each start would
        // meet the bad entry again, keep another copy and repeat the notice.
        TrackData& again = loadFiles(std::nullopt, std::nullopt);
        EXPECT_EQ(again.tracks.size(), 3u);
        EXPECT_EQ(keptAside(dir.path(), "tracks.json").size(), 1u);
        QCoreApplication::processEvents();
        EXPECT_TRUE(UserNotices::instance().take().empty());
    }
}

// A track without a uuid is repaired instead of dropped. The new id has to be stored, or the track
// would get a different one at each start and no setlist could go on referring to it.
TEST_F(TrackDataTest, ATrackWithoutAUuidAmong200GetsAFreshOneAndTheRestLoad) {
    load();
    Json list = Json::array();
    // The index is padded with zeros to the twelve digits of the last group, so track 3 ends in
    // 000000000003, the id that the setlist below refers to.
    for (int i = 0; i < 200; ++i)
        list.push_back({{"path", "/t" + std::to_string(i) + ".wav"},
                        {"name", "T" + std::to_string(i)},
                        {"uuid", QString("00000000-0000-4000-8000-%1")
                                     .arg(i, 12, 10, QLatin1Char('0'))
                                     .toStdString()}});
    list[150].erase("uuid");
    const QByteArray content = json_util::dumpBytes(list);
    const QByteArray setlists =
        R"([{"name":"Gig","tracks":["00000000-0000-4000-8000-000000000003"]}])";
    TrackData& d = loadFiles(content, setlists);
    ASSERT_EQ(d.tracks.size(), 200u);
    const QString fresh = d.tracks[150]->uuid;
    // The usual text form of a uuid: 32 hex digits and four hyphens, without braces.
    EXPECT_EQ(fresh.size(), 36);
    EXPECT_EQ(d.setlists.size(), 1u);
    const QStringList kept = keptAside(dir.path(), "tracks.json");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(dir.file(kept[0])), content);
    // Only track 150 got a new id and the setlist refers to track 3, so its reference still holds
    // and the setlist file can stay where it is.
    EXPECT_TRUE(keptAside(dir.path(), "setlists.json").empty()) << "nothing it refers to changed";
    QCoreApplication::processEvents();
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].text.contains("1 track without a uuid was given a new one"))
        << notices[0].text.toStdString();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // A second load must find the same id, which shows that it was written to the file and not
    // just held in memory.
    EXPECT_EQ(loadFiles(std::nullopt, std::nullopt).tracks[150]->uuid, fresh) << "kept";
}

// The faulty entry sits in the middle, at index 500, so entries on both sides of it have to
// survive.
TEST_F(TrackDataTest, AThousandSetlistsWithOneBadLoadTheOther999) {
    struct Row {
        const char* name;
        // A setlist needs a "tracks" list, and a number too large for a double spoils the entry
        // that holds it, even under a key that is not otherwise used. Each row costs one setlist
        // and leaves the rest of the file readable.
        QByteArray bad;
    } rows[] = {
        {"no tracks", R"({"name":"No tracks"})"},
        {"a number out of range",
         R"({"name":"Big","big":1e400,"tracks":["11111111-1111-4111-8111-111111111111"]})"},
        {"a name out of range", R"({"name":-1e400,"tracks":[]})"},
    };
    load();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            if (f != "presets.json") QFile::remove(dir.file(f));
        UserNotices::instance().take();
        QByteArray setlists = "[";
        for (int i = 0; i < 1000; ++i) {
            if (i) setlists += ',';
            setlists += i == 500 ? r.bad
                                 : QByteArray(R"({"name":"S)") + QByteArray::number(i) +
                                       R"(","tracks":["11111111-1111-4111-8111-111111111111"]})";
        }
        setlists += ']';
        TrackData& d = loadFiles(kTracks, setlists);
        EXPECT_EQ(d.tracks.size(), 2u);
        ASSERT_EQ(d.setlists.size(), 999u);
        // With entry 500 gone, the ones behind it move up by one, so index 500 now holds "S501".
        EXPECT_EQ(d.setlists[500]->name, "S501");
        // Damage in the setlists does not spread to the tracks: their file is neither moved nor
        // reported.
        EXPECT_TRUE(keptAside(dir.path(), "tracks.json").empty());
        const QStringList kept = keptAside(dir.path(), "setlists.json");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFileBytes(dir.file(kept[0])), setlists);
        QCoreApplication::processEvents();
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].text.contains("1 setlist could not be read and was left out"))
            << notices[0].text.toStdString();
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_EQ(readFileJson(setlistsPath()).size(), 999u);
    }
}

// The smallest unit of loss is a single reference: the setlist around it stays, unlike one whose
// whole "tracks" list is missing.
TEST_F(TrackDataTest, ATrackReferenceThatIsNoTextCostsOnlyItself) {
    load();
    const char* good = R"("11111111-1111-4111-8111-111111111111")";
    for (const char* bad : {"7", "1e400", "null", R"(["x"])"}) {
        SCOPED_TRACE(bad);
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            if (f != "presets.json") QFile::remove(dir.file(f));
        UserNotices::instance().take();
        QByteArray setlists = R"([{"name":"Gig","tracks":[)";
        // Ten references with the bad one at index 4, so good ones stand before and after it and
        // nine must remain. The second setlist shows that reading goes on after the damage.
        for (int i = 0; i < 10; ++i) {
            if (i) setlists += ',';
            setlists += i == 4 ? bad : good;
        }
        setlists += R"(]},{"name":"Other","tracks":[)" + QByteArray(good) + "]}]";
        TrackData& d = loadFiles(kTracks, setlists);
        ASSERT_EQ(d.setlists.size(), 2u);
        EXPECT_EQ(d.setlists[0]->items.size(), 9u) << "its nine good references stay";
        EXPECT_EQ(d.setlists[1]->items.size(), 1u);
        const QStringList kept = keptAside(dir.path(), "setlists.json");
        ASSERT_EQ(kept.size(), 1u) << "the next save drops the reference: the file is kept";
        EXPECT_EQ(readFileBytes(dir.file(kept[0])), setlists);
        QCoreApplication::processEvents();
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(
            notices[0].text.contains("1 track reference could not be read and was left out"))
            << notices[0].text.toStdString();
    }
}

// When a faulty file cannot be moved aside, the remaining protection is not to write to its path
// at all. This applies to the setlists too, although their own content is valid.
TEST_F(TrackDataTest, AFaultyTrackFileThatCannotMoveKeepsItsSetlistsUnwrittenToo) {
    load();
    // The replacement reports a failed rename by returning an error text. It is needed just while
    // the load tries to set the files aside, and is removed right after.
    FileRewriter::setRenamerForTests(
        [](const QString&, const QString&) { return QStringLiteral("Read-only file system"); });
    TrackData& d = loadFiles("[{", kSetlists);
    FileRewriter::setRenamerForTests(nullptr);
    EXPECT_TRUE(FileRewriter::isHeld(tracksPath()));
    EXPECT_TRUE(FileRewriter::isHeld(setlistsPath()));
    // The change is made in memory, but the hold on the path keeps it from the disk. The file must
    // still have its old bytes once the writer is idle.
    d.addSetlist("New Setlist");
    FileRewriter::waitAllIdle();
    EXPECT_EQ(readFileBytes(setlistsPath()), kSetlists);
    // The hold belongs to FileRewriter and not to the TrackData instance, so it is lifted here
    // explicitly before other tests run.
    FileRewriter::releaseHeldForTests();
}

// Covers paths that cannot be read as an ordinary file at all. Each file is tried with both kinds,
// and the load must end with the entry moved out of the way.
TEST_F(TrackDataTest, ALinkLoopOrAFileFarOverItsSizeIsKeptAsideAtOnce) {
    load();
    for (const char* name : {"tracks.json", "setlists.json"}) {
        for (const Unreadable kind : {Unreadable::linkLoop, Unreadable::huge}) {
            SCOPED_TRACE(std::string(name) + " " + describe(kind));
            TrackData::resetForTests();
            // QDir::System is needed to list links that lead nowhere, which a plain QDir::Files
            // listing leaves out. Without it, a link loop from the previous round would stay
            // behind.
            for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::System))
                if (f != "presets.json") QFile::remove(dir.file(f));
            // Gives the setlist rounds a good track file, so the planted entry is the one thing
            // wrong with the folder.
            if (QString(name) == "setlists.json") writeFileBytes(tracksPath(), kTracks);
            const QString path = dir.file(name);
            ASSERT_TRUE(plant(path, kind));
            TrackData& d = TrackData::instance();
            EXPECT_TRUE(d.loaded);
            EXPECT_TRUE(d.setlists.empty());
            const QStringList kept = setAsideEntries(dir.path(), name);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(QFileInfo(dir.file(kept[0])).isSymLink(), kind == Unreadable::linkLoop)
                << "the link itself is moved";
            // exists() follows links and is false for a loop even while the link is still there,
            // so isSymLink() has to be asked as well.
            EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        }
    }
}

// The two files fail independently in this direction: bad setlists leave the tracks loaded,
// whereas an unusable track file takes the setlists with it.
TEST_F(TrackDataTest, AFaultySetlistFileKeepsTheTracksAndIsKeptAside) {
    load();
    TrackData& d = loadFiles(kTracks, R"([{"name":"No tracks"}])");
    EXPECT_EQ(d.tracks.size(), 2u);
    EXPECT_TRUE(d.setlists.empty());
    ASSERT_EQ(d.allTracks.items.size(), 2u) << "the tracks that were read make All Tracks";
    EXPECT_EQ(d.allTracks.items[1].track, d.tracks[1]);
    EXPECT_EQ(keptAside(dir.path(), "setlists.json").size(), 1u);
    EXPECT_TRUE(keptAside(dir.path(), "tracks.json").empty());
}

// Having no track file is an ordinary state and not damage. A setlist without a name is accepted
// as "Untitled", and that name is then stored with the next change.
TEST_F(TrackDataTest, SetlistsWithoutTracksFileAreReadAndKeptByTheNextChange) {
    load();
    TrackData& d = loadFiles(std::nullopt, R"([{"name":"Gig","tracks":[]},{"tracks":[]}])");
    ASSERT_EQ(d.setlists.size(), 2u) << "read on their own";
    EXPECT_EQ(d.setlists[0]->name, "Gig");
    EXPECT_EQ(d.setlists[1]->name, "Untitled");
    EXPECT_TRUE(d.tracks.empty());
    d.addSetlist("New");
    FileRewriter::waitAllIdle();
    EXPECT_EQ(readFileBytes(setlistsPath()),
              R"([{"name":"Gig","tracks":[]},{"name":"Untitled","tracks":[]},)"
              R"({"name":"New","tracks":[]}])");
    EXPECT_FALSE(QFileInfo::exists(tracksPath())) << "nothing asked for a track file";

    EXPECT_TRUE(UserNotices::instance().take().empty()) << "nothing is missing";
}

// Without its track file (never there, deleted, or a link to a disk not mounted) the
// setlists' songs cannot be played, but they are still the user's: every change of the
// setlists writes them back where they stood, each setlist counts what it misses, and
// the user is told once.
TEST_F(TrackDataTest, SongsTheLibraryLacksStayInTheSetlistsThroughEveryChange) {
    // The ids of the two setlists occur in neither kTracks nor each other, so in each case all six
    // songs are missing, three per setlist.
    const QByteArray twoSetlists =
        R"([{"name":"Gig","tracks":["a-1","a-2","a-3"]},{"name":"Jam","tracks":["b-1","b-2","b-3"]}])";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* toldPart;
    };
    // The cases differ in why the songs are missing, and the notice has to name that reason. Only
    // the last one loads any tracks.
    const Case cases[] = {
        {"no track file", [] {}, "(\"tracks.json\") was not found"},
        {"a link to a disk not mounted",
         [&] { ASSERT_TRUE(QFile::link(dir.file("unmounted/tracks.json"), tracksPath())); },
         "is a link to"},
        {"a track file without them", [&] { writeFileBytes(tracksPath(), kTracks); },
         "that the track library does not have"},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old instance is dropped before the folder is changed. loadFiles() then gets
        // std::nullopt for the tracks, so what prepare() set up is left alone.
        TrackData::resetForTests();
        QFile::remove(tracksPath());
        UserNotices::instance().take();
        c.prepare();
        TrackData& d = loadFiles(std::nullopt, twoSetlists);
        ASSERT_EQ(d.setlists.size(), 2u);
        // Missing songs are not put into `items`, so code that plays or shows a setlist does not
        // meet them. They are counted apart, through missingCount().
        EXPECT_TRUE(d.setlists[0]->items.empty());
        EXPECT_EQ(d.setlists[1]->missingCount(), 3u);
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u) << "told once, for both setlists";
        EXPECT_TRUE(notices[0].text.contains("6 songs")) << notices[0].text.toStdString();
        EXPECT_TRUE(notices[0].text.contains(c.toldPart)) << notices[0].text.toStdString();

        d.addSetlist("New");
        FileRewriter::waitAllIdle();
        EXPECT_EQ(readFileBytes(setlistsPath()),
                  R"([{"name":"Gig","tracks":["a-1","a-2","a-3"]},)"
                  R"({"name":"Jam","tracks":["b-1","b-2","b-3"]},{"name":"New","tracks":[]}])");
        // A song added and one of the setlist's own taken out keep the rest in place.
        if (!d.tracks.empty()) {
            d.setlists[0]->addTrack(d.tracks[0]);
            // The track goes to the front of the visible items, yet the expected file has it after
            // b-1, b-2 and b-3. Missing songs that stood before any visible one keep their place
            // at the start.
            d.setlists[1]->items.insert(d.setlists[1]->items.begin(),
                                        {d.tracks[1]->uuid, d.tracks[1]});
            ASSERT_TRUE(await([&](StatusCallback cb) { d.saveSetlists(cb); }).ok());
            EXPECT_EQ(readFileBytes(setlistsPath()),
                      R"([{"name":"Gig","tracks":["a-1","a-2","a-3",)"
                      R"("11111111-1111-4111-8111-111111111111"]},)"
                      R"({"name":"Jam","tracks":["b-1","b-2","b-3",)"
                      R"("22222222-2222-4222-8222-222222222222"]},{"name":"New","tracks":[]}])");
        }
        // clear() empties what the user can see. "New" is removed too, and that call starts the
        // save, after which the file must equal the original text with all six ids.
        d.setlists[0]->clear();
        d.setlists[1]->clear();
        d.removeSetlist(d.setlists[2]);
        FileRewriter::waitAllIdle();
        EXPECT_EQ(readFileBytes(setlistsPath()), twoSetlists)
            << "what the user never saw is not cleared with what they did";
        QFile::remove(setlistsPath());
    }
}

// A song missing between two the library has goes back between them.
TEST_F(TrackDataTest, AMissingSongIsWrittenBackWhereItStood) {
    // The two known tracks stand between three unknown ids, so a missing song at the start, in the
    // middle and at the end are all covered. The expected text differs from the input just by the
    // name "Untitled".
    load();
    TrackData& d =
        loadFiles(kTracks, R"([{"tracks":["nobody","11111111-1111-4111-8111-111111111111","gone",)"
                           R"("22222222-2222-4222-8222-222222222222","last"]}])");
    ASSERT_EQ(d.setlists.size(), 1u);
    EXPECT_EQ(d.setlists[0]->name, "Untitled");
    EXPECT_EQ(d.setlists[0]->items.size(), 2u);
    EXPECT_EQ(d.setlists[0]->missingCount(), 3u);
    EXPECT_TRUE(printed("Track with uuid nobody not found!"));
    ASSERT_TRUE(await([&](StatusCallback cb) { d.saveSetlists(cb); }).ok());
    EXPECT_EQ(readFileBytes(setlistsPath()),
              R"([{"name":"Untitled","tracks":["nobody","11111111-1111-4111-8111-111111111111",)"
              R"("gone","22222222-2222-4222-8222-222222222222","last"]}])");
}

// The same fault as with tracks present, but here no track file exists. The setlist file must be
// checked and kept aside on this path as well.
TEST_F(TrackDataTest, AFaultySetlistFileWithoutTracksIsKeptAside) {
    load();
    QFile::remove(setlistsPath());
    TrackData& broken = loadFiles(std::nullopt, R"([{"name":"No tracks"}])");
    EXPECT_TRUE(broken.setlists.empty());
    EXPECT_EQ(keptAside(dir.path(), "setlists.json").size(), 1u)
        << "a faulty file is set aside before a change could write over it";
}

// Deleting a preset empties the events that use it but does not remove them, so their times and
// positions in the track stay as they were.
TEST_F(TrackDataTest, DeletingAPresetClearsEveryEventThatUsesIt) {
    PresetsStorage& lib = load();
    const QString used = lib.savePreset(presetMap(), "Used", "Rock");
    const QString other = lib.savePreset(presetMap(1), "Other", "Rock");
    TrackData& d = loadFiles(std::nullopt, std::nullopt);
    auto track = std::make_shared<JamTrack>("A", "/a.wav", d._generateUuid());
    track->automation.initialEvent->setPresetUuid(used);
    // The events use the presets in the order used, other, used. Clearing one must reach both
    // outer events and the initial event while the middle one stays linked.
    for (const QString& id : {used, other, used}) {
        auto e = std::make_shared<AutomationEvent>(1000, AutomationEventType::preset);
        e->setPresetUuid(id);
        track->automation.events.push_back(e);
    }
    d.tracks.push_back(track);
    EXPECT_TRUE(d.isPresetInUse(used));

    d.removePresetInstances(used);
    EXPECT_FALSE(d.isPresetInUse(used));
    EXPECT_TRUE(d.isPresetInUse(other));
    EXPECT_EQ(track->automation.initialEvent->preset, nullptr);
    EXPECT_EQ(track->automation.events[2]->presetId, "");
    EXPECT_NE(track->automation.events[1]->preset, nullptr);

    // An id that no event uses may be in the list and does no harm. This call takes no callback,
    // so the test waits for the writer before it reads the file.
    d.removeMultiplePresetsInstances({other, "unknown"});
    EXPECT_FALSE(d.isPresetInUse(other));
    EXPECT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_FALSE(readFileBytes(tracksPath()).contains(other.toUtf8())) << "saved";
}

// The file brings "Gig", then "Empty" and a second "Gig" are added, giving the order that the
// indexes below rely on.
TEST_F(TrackDataTest, RemovingTracksAndSetlists) {
    load();
    TrackData& d = loadFiles(kTracks, kSetlists);
    d.addSetlist("Empty");
    d.addSetlist("Gig");
    EXPECT_EQ(d.findSetlist("Gig"), d.setlists[0]) << "the first of two equal names";
    // Names are compared with regard to case, so "gig" does not find "Gig".
    EXPECT_EQ(d.findSetlist("gig"), nullptr);

    // Copies the shared pointer, so the track stays alive and the argument valid while
    // removeTrack() takes it out of the vector.
    const JamTrackPtr b = d.tracks[1];
    ASSERT_TRUE(await([&](StatusCallback cb) { d.removeTrack(b, cb); }).ok());
    EXPECT_EQ(d.tracks.size(), 1u);
    // The setlist held B, A, B. Removing B takes out both of its entries and leaves one item.
    EXPECT_EQ(d.setlists[0]->items.size(), 1u) << "both items of the track go";
    ASSERT_TRUE(await([&](StatusCallback cb) { d.removeTracks({d.tracks[0]}, cb); }).ok());
    EXPECT_TRUE(d.setlists[0]->items.empty());
    EXPECT_EQ(d.setlists.size(), 3u) << "an emptied setlist stays";
    EXPECT_EQ(readFileBytes(tracksPath()), "[]");

    // Removing a setlist that is not in the list counts as success and changes nothing. The next
    // call removes "Empty" at index 1, and the two named "Gig" remain.
    const SetlistPtr stranger = std::make_shared<Setlist>("Stranger");
    ASSERT_TRUE(await([&](StatusCallback cb) { d.removeSetlist(stranger, cb); }).ok());
    EXPECT_EQ(d.setlists.size(), 3u);
    ASSERT_TRUE(await([&](StatusCallback cb) { d.removeSetlist(d.setlists[1], cb); }).ok());
    EXPECT_EQ(readFileBytes(setlistsPath()),
              R"([{"name":"Gig","tracks":[]},{"name":"Gig","tracks":[]}])");
}

// A path can be shared by several tracks, so a renewed bookmark has to replace each match and not
// just the first.
TEST_F(TrackDataTest, RenewedBookmarksReachEveryTrackThatHasThem) {
    load();
    TrackData& d = loadFiles(std::nullopt, std::nullopt);
    for (const char* path : {"iosbm:old", "iosbm:old", "/other.wav"})
        d.tracks.push_back(std::make_shared<JamTrack>("T", path, d._generateUuid()));

    EXPECT_TRUE(
        AudioPicker::instance().handleCall("updateBookmark", QVariantList{"iosbm:none", "x"}).ok());
    // Waits first, so that a save started by mistake would have had time to create the file.
    EXPECT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_FALSE(QFile::exists(tracksPath())) << "nothing matched: nothing saved";

    // An argument of the wrong type is an error, while an unknown method name is accepted and
    // ignored.
    EXPECT_FALSE(AudioPicker::instance().handleCall("updateBookmark", QVariantList{1, "x"}).ok());
    EXPECT_TRUE(AudioPicker::instance().handleCall("somethingElse", QVariant()).ok());
    EXPECT_TRUE(AudioPicker::instance()
                    .handleCall("updateBookmark", QVariantList{"iosbm:old", "iosbm:new"})
                    .ok());
    EXPECT_EQ(d.tracks[0]->path, "iosbm:new");
    EXPECT_EQ(d.tracks[1]->path, "iosbm:new");
    EXPECT_EQ(d.tracks[2]->path, "/other.wav");
    EXPECT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_TRUE(readFileBytes(tracksPath()).contains("iosbm:new"));
}

// Without its data folder the program has no place of its own for files; the folder it
// was started in belongs to the user and to other programs.
TEST_F(TrackDataTest, WithoutADataFolderNothingOutsideItIsReadMovedOrWrittenAndTheUserIsToldOnce) {
    // The folder the program is started in holds files with the same names as the library's. A
    // relative path used in place of the missing data folder would hit them.
    QTemporaryDir startFolder;
    writeFileBytes(startFolder.filePath("tracks.json"), "another program's");
    writeFileBytes(startFolder.filePath("setlists.json"), "[1,2]");
    // The working directory belongs to the whole process, so it is remembered here and put back
    // below before the temporary folder goes away.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startFolder.path()));
    // A file stands where the data folder should be, so the folder cannot be used or created at
    // that path.
    const QString blocked = dir.file("Tonewell");
    writeFileBytes(blocked, "a file where the folder should be");
    PlatformUtils::setAppDataDirectoryForTests(blocked);
    UserNotices::instance().take();

    TrackData::resetForTests();
    TrackData& data = TrackData::instance();
    EXPECT_TRUE(data.tracks.empty());
    EXPECT_EQ(data.addTracks({std::make_shared<JamTrack>("New", "/n.mp3", data._generateUuid())}),
              "");
    EXPECT_TRUE(saveTracks(data).ok()) << "kept in memory, as the user was told";
    data.addSetlist("Gig");
    EXPECT_TRUE(FileRewriter::waitAllIdle());
    QDir::setCurrent(before);

    // Hidden files are listed too, so that a temporary or lock file left behind would also fail
    // the check. The list is sorted by name, hence the order expected here.
    EXPECT_EQ(QDir(startFolder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"setlists.json", "tracks.json"}));
    EXPECT_EQ(readFileBytes(startFolder.filePath("tracks.json")), "another program's");
    EXPECT_EQ(readFileBytes(startFolder.filePath("setlists.json")), "[1,2]");
    EXPECT_EQ(data.tracks.size(), 1u);

    // Asks for the folder once more, as another store would. The answer is still none, and the
    // count below shows that this did not lead to a second notice.
    EXPECT_FALSE(PlatformUtils::getAppDataDirectory()) << "the next store to ask";
    QCoreApplication::processEvents();
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text,
              "Nothing will be saved during this run: the data folder is missing (" + blocked +
                  " is a file, not a folder). Settings, presets and tracks last until quit.");
    EXPECT_EQ(notices[0].kind, UserNotices::Kind::Error);
}

// The reader stops at its limit (16 MiB) and the next start would set tracks and
// setlists aside: a batch that would take the file past that is refused whole, with the
// reason. The limit is made 64 KiB here so the test need not write megabytes.
TEST_F(TrackDataTest, TracksThatWouldTakeTheFilePastWhatItsReaderTakesAreNotAdded) {
    // The limit is set before the load, and the file is built to end 100 bytes below it: 65436 of
    // 65536 bytes. The padding is the limit less 100 and less the lengths of head and tail.
    constexpr qint64 limit = 64 * 1024;
    TrackData::setFileLimitForTests(limit);
    const QByteArray head = R"([{"path":")";
    const QByteArray tail = R"(","name":"Big","uuid":"11111111-1111-4111-8111-111111111111"}])";
    QByteArray nearlyFull = head;
    nearlyFull += QByteArray(limit - 100 - head.size() - tail.size(), 'p');
    nearlyFull += tail;
    TrackData& data = loadFiles(nearlyFull, std::nullopt);
    ASSERT_EQ(data.tracks.size(), 1u);

    std::vector<JamTrackPtr> batch;
    for (int i = 0; i < 3; ++i)
        batch.push_back(std::make_shared<JamTrack>("T", "/t.mp3", data._generateUuid()));
    // The text names the size the file would have had, 64.6 KiB, next to the limit. The batch is
    // not added in part, so the list still holds its one track.
    EXPECT_EQ(data.addTracks(batch),
              "The track library cannot take these 3 tracks: it would be 64.6 KiB, over the 64 "
              "KiB it can hold.");
    EXPECT_EQ(data.tracks.size(), 1u);
    // Even one track needs more than the 100 bytes left. The first 40 characters are exactly the
    // compared sentence, which leaves the size figures out of the check.
    EXPECT_EQ(data.addTracks({batch[0]}).left(40), "The track library cannot take this track");

    // Whatever grows it otherwise, the file itself never goes past the limit either.
    data.tracks[0]->name = QString(200, QChar(u'x'));
    EXPECT_FALSE(saveTracks(data).ok());
    EXPECT_EQ(readFileBytes(tracksPath()), nearlyFull);

    // Shortening the long path frees nearly the whole limit, and the batch refused before is now
    // accepted unchanged.
    data.tracks[0]->name = "Big";
    data.tracks[0]->path = "/small.mp3";
    ASSERT_TRUE(saveTracks(data).ok());
    EXPECT_EQ(data.addTracks(batch), "") << "room again";
    EXPECT_EQ(data.tracks.size(), 4u);
    // The limit is a static setting that would carry over into later tests, so it is set back at
    // the end.
    TrackData::setFileLimitForTests(0);
}

namespace {

// While it lives, each read of the library started on a worker waits until release().
class HeldRead {
public:
    // A shared future lets several reads wait for the same release. Members are initialised in the
    // order they are declared, so _release must stay declared before _released, which is made from
    // it.
    HeldRead() : _released(_release.get_future().share()) {
        // The hook captures its own copy of the future, so a worker still waiting does not depend
        // on this object staying alive.
        TrackData::setBeforeReadForTests([f = _released] { f.wait(); });
    }
    // Releases on any way out of the test, including an early return from a failed ASSERT, so no
    // worker is left waiting for good.
    ~HeldRead() { release(); }
    // May be called more than once, as the test and then the destructor do. The flag makes the
    // second call do nothing, since set_value() on the same promise again would throw.
    void release() {
        if (std::exchange(_done, true)) return;
        TrackData::setBeforeReadForTests({});
        _release.set_value();
    }

private:
    std::promise<void> _release;
    std::shared_future<void> _released;
    bool _done = false;
};

}  // namespace

// A quit asked while the library is still read (a slow disk) waits for the read, so a
// track added meanwhile is written with the library, not lost and not written over it.
TEST_F(TrackDataTest, ATrackAddedWhileTheLibraryIsReadIsKeptAcrossAQuitAskedBeforeTheReadEnds) {
    load();
    writeFileBytes(tracksPath(), kTracks);
    // Must be in place before instance() starts the read, or the worker could finish before the
    // track is added.
    HeldRead held;
    TrackData::setReadOnWorker(true);
    TrackData& d = TrackData::instance();
    TrackData::setReadOnWorker(false);
    // The track is accepted while the library is still unread, and the save asked for next cannot
    // be carried out until the read has ended.
    EXPECT_EQ(d.addTracks({std::make_shared<JamTrack>("New", "/new.mp3", "n-1")}), "");
    d.saveTracks();
    // The read ends while the quit waits for the writes.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&held] { held.release(); }, Qt::QueuedConnection);
    // The release is queued on the event loop, so it happens during this call. The call must
    // therefore keep handling events while it waits, and must wait for the read as well as for the
    // writes.
    EXPECT_TRUE(FileRewriter::finishAllWrites(10000));
    ASSERT_TRUE(d.loaded);
    const Json stored = readFileJson(tracksPath());
    // The file's two tracks come first and the added one last, at index 2.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["name"], "A");
    EXPECT_EQ(stored[2]["name"], "New");
}

// With tracks.json a link to a file on a disk that is not there, adding a song made the
// target's folders and wrote a one-song library there; with an empty mount point the
// library landed on the root disk, hidden once the disk came back. Nothing is written
// through such a link: the changes are kept, the user is told where the library should
// be, and once it is there it is read and saved with what was added meanwhile.
TEST_F(TrackDataTest, NothingIsWrittenThroughALinkToATrackFileThatIsNotThere) {
    struct Case {
        const char* name;
        const char* target;       // relative to the data folder
        const char* emptyFolder;  // made beforehand (a mount point), or null
    };
    const Case cases[] = {
        {"a disk that is not there", "disk/Tonewell/tracks.json", nullptr},
        {"a mount point that is not mounted", "mnt/tracks.json", "mnt"},
        {"a mount point, the library in a folder on it", "mnt/Tonewell/tracks.json", "mnt"},
    };
    load();
    // Stands in for real time, so that the repeated check for the missing target can be set off at
    // once further down.
    VirtualScheduler clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackData::resetForTests();
        QDir(dir.file("disk")).removeRecursively();
        QDir(dir.file("mnt")).removeRecursively();
        QFile::remove(tracksPath());
        UserNotices::instance().take();
        // Only the mount point itself is made. In the third case the folder below it stays absent,
        // so creating it would show as something new in the empty mount point.
        if (c.emptyFolder) ASSERT_TRUE(QDir().mkpath(dir.file(c.emptyFolder)));
        const QString target = dir.file(c.target);
        // The target does not exist yet, which makes tracks.json a link that leads nowhere.
        ASSERT_TRUE(QFile::link(target, tracksPath()));
        writeFileBytes(setlistsPath(),
                       R"([{"name":"Gig","tracks":["11111111-1111-4111-8111-111111111111"]}])");

        TrackData& d = TrackData::instance();
        EXPECT_EQ(d.absentTracksTarget(), target);
        ASSERT_EQ(d.addTracks({std::make_shared<JamTrack>("New", "/new.mp3", "n-1")}), "");
        // An empty optional means the callback has not come at all, which differs from a callback
        // that brings an error. The save must stay pending until the target is back.
        std::optional<Status> saved;
        d.saveTracks([&](const Status& s) { saved = s; });
        d.addSetlist("Later");
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_FALSE(QFileInfo::exists(dir.file("disk"))) << "no folder made for the target";
        if (c.emptyFolder)
            EXPECT_TRUE(QDir(dir.file(c.emptyFolder)).isEmpty()) << "nothing under the mount point";
        EXPECT_TRUE(QFileInfo(tracksPath()).isSymLink()) << "the link stays";
        EXPECT_FALSE(saved) << "not saved yet, and not said to be";
        QCoreApplication::processEvents();
        const auto notices = UserNotices::instance().take();
        // The song counted in the notice is the one in "Gig": its track is in the library that
        // cannot be reached.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].text.contains(target)) << notices[0].text.toStdString();
        EXPECT_TRUE(notices[0].text.contains("1 song of the setlists"))
            << notices[0].text.toStdString();

        // The disk is back: the library there is read, and what was added is saved with it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        writeFileBytes(target, kTracks);
        // Moves the clock on by the interval between checks. The waiting library then finds the
        // target, reads it, and adds its own new track behind the two it finds there.
        clock.advance(TrackData::kAbsentCheckMs);
        // Both conditions are needed: three tracks show that the lists were joined, and a value in
        // `saved` shows that the pending save has reported back.
        ASSERT_TRUE(spinUntil([&] { return d.tracks.size() == 3u && saved.has_value(); }));
        EXPECT_TRUE(saved->ok());
        EXPECT_EQ(d.tracks[0]->name, "A");
        EXPECT_EQ(d.tracks[2]->name, "New");
        ASSERT_EQ(d.setlists[0]->items.size(), 1u) << "its song is found again";
        EXPECT_EQ(d.setlists[0]->items[0].track, d.tracks[0]);
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        // The save went through the link to its target. Replacing the link with a file of its own
        // would have cut the library off from the other disk.
        EXPECT_TRUE(QFileInfo(tracksPath()).isSymLink());
        const Json stored = readFileJson(target);
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[2]["name"], "New");
        QCoreApplication::processEvents();
        const auto back = UserNotices::instance().take();
        ASSERT_EQ(back.size(), 1u);
        // The second notice carries the text of the first in `answers`, which ties the all-clear
        // to the exact warning it ends.
        EXPECT_EQ(back[0].answers, notices[0].text) << "the warning is over";
    }
}

// A data folder that does not answer at start: the track library is read once it does, and
// a track added meanwhile is written beside the file's tracks, never alone over them.
TEST_F(TrackDataTest, ADataFolderThatDoesNotAnswerIsReadOnceItDoesAndNotWrittenOver) {
    // The files are written before the folder is closed and the instance is created after, so the
    // library exists but cannot be reached when the read is first tried.
    load();
    writeFileBytes(tracksPath(), kTracks);
    writeFileBytes(setlistsPath(), kSetlists);
    TrackData::resetForTests();
    ClosedDataFolder folder;
    TrackData& d = TrackData::instance();
    EXPECT_EQ(d.addTracks({std::make_shared<JamTrack>("New", "/n.mp3", d._generateUuid())}), "");
    d.saveTracks();
    // Lets the pool finish and its results be handled, so that `loaded` is false because the
    // folder does not answer and not because a worker was still on its way.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.loaded);
    EXPECT_EQ(readFileBytes(tracksPath()), kTracks) << "nothing written before the lock";

    folder.open();
    ASSERT_TRUE(spinUntil([&] { return d.loaded; }));
    ASSERT_EQ(d.tracks.size(), 3u);
    // The added track follows the two from the file, and the same three must be on disk once the
    // writer is idle.
    EXPECT_EQ(d.tracks.back()->name, "New");
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readFileJson(tracksPath()).size(), 3u);
}
