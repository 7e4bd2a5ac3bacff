/*
 * Drives start-up against files in a temporary data folder and checks when the window may be built
 * and what the two stores hold at that moment. A test writes the files, starts the loading, hands
 * StartUp::loadStores a callback that stands for building the window, and then moves the virtual
 * clock and spins the event loop until the results are in. SharedPrefs and PresetsStorage are
 * shared by the whole process, so the fixture resets them around each test, and the tests that
 * loop over several cases reset them again per pass. The files are compared byte by byte where
 * nothing may be written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <optional>

#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "platform/StartUp.h"
#include "platform/UserNotices.h"
#include "support/ClosedDataFolder.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeepAwake.h"
#include "support/HeldFile.h"
#include "support/TempDataDir.h"
#include "support/VirtualScheduler.h"

namespace {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Static and callable from a test body as well: a loop that starts up twice calls it at the
    // top of each pass, otherwise the second pass would find the stores already loaded by the
    // first.
    static void reset() {
        SharedPrefs::resetForTests();
        PresetsStorage::resetForTests();
    }
    TempDataDir dir;
    FakeKeepAwake keepAwake;
    VirtualScheduler clock;
};

}  // namespace

TEST_F(StartUpTest, TheWindowWaitsForPreferencesAndThenTheLoadedLibrary) {
    // The stored setting is what the check of keepAwake at the end relies on; the fixture itself
    // never enables it.
    writeFileBytes(dir.file("prefs.json"), R"({"screenAlwaysOn":true})");
    writeFileBytes(dir.file("presets.json"), R"([{"name":"One","category":"A"}])");
    (void)UserNotices::instance().take();
    bool built = false;
    // The expectations inside run at the moment of building, so they catch a callback that comes
    // too early even if the stores are loaded by the time the test looks.
    StartUp::loadStores([&] {
        built = true;
        EXPECT_TRUE(SharedPrefs::instance().isLoaded());
        EXPECT_TRUE(PresetsStorage::instance().isLoaded());
        EXPECT_EQ(PresetsStorage::instance().categoryNames(), QStringList{"A"});
    });
    ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    // Loaded preferences alone are not enough to build at this point, with the virtual clock not
    // yet advanced.
    EXPECT_FALSE(built);
    clock.advance(200);  // the first check after loading
    ASSERT_TRUE(spinUntil([&] { return built; }));
    EXPECT_TRUE(keepAwake.isEnabled());
    EXPECT_FALSE(PresetsStorage::instance().isWaitingForWriter());
    EXPECT_TRUE(UserNotices::instance().take().empty()) << "nothing to tell of a normal start";
}

namespace {

// Matches on a part of the text, so the rest of the wording may change without breaking the tests,
// but the kind must be exact: a Warning with the right text does not pass for an Info.
bool hasNotice(const std::vector<UserNotices::Notice>& notices, UserNotices::Kind kind,
               const QString& part) {
    return std::any_of(notices.begin(), notices.end(), [&](const UserNotices::Notice& n) {
        return n.kind == kind && n.text.contains(part);
    });
}

}  // namespace

// A sync tool writing "presets.json" may hold the read for the system's lease break time
// (45 s): the window comes up without the library, nothing can be written over the
// unread file, and the library fills in once the other program lets go.
TEST_F(StartUpTest, AFileAnotherProgramIsWritingDoesNotHoldTheWindow) {
    const QByteArray library = R"({"Version":2,"Categories":[
        {"name":"A","uuid":"c1","presets":[{"name":"One","uuid":"p1"}]}]})";
    // In the first pass the read is already under way when loadStores runs, in the second
    // loadStores starts it. Both must end in the same state, so the body is shared.
    for (const bool readAhead : {true, false}) {
        SCOPED_TRACE(readAhead ? "read ahead of init" : "read by init");
        reset();
        writeFileBytes(dir.file("presets.json"), library);
        (void)UserNotices::instance().take();
        // Taken after the library is written and before any loading starts. Taken later, the read
        // could slip through first and the test would no longer meet a busy file.
        HeldFile held;
        if (readAhead) StartUp::beginLoading();
        PresetsStorage& lib = PresetsStorage::instance();
        // The counters are connected before loadStores, so a signal sent at any time during
        // start-up is counted.
        int loaded = 0;
        int changed = 0;
        QObject::connect(&lib, &PresetsStorage::loaded, [&] { ++loaded; });
        QObject::connect(&lib, &PresetsStorage::changed, [&] { ++changed; });
        int built = 0;
        StartUp::loadStores([&] {
            ++built;
            EXPECT_FALSE(PresetsStorage::instance().isLoaded());
        });
        // Only the library is held; the preferences load as usual, which lets start-up go on to
        // its first check.
        ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
        clock.advance(200);
        ASSERT_TRUE(spinUntil([&] { return built == 1; }));
        EXPECT_TRUE(lib.isWaitingForWriter());
        EXPECT_TRUE(lib.categoryNames().isEmpty());
        EXPECT_TRUE(hasNotice(UserNotices::instance().take(), UserNotices::Kind::Warning,
                              R"(another program is writing "presets.json")"));

        // Every change is refused with the reason, and the file stays as it was.
        struct Change {
            const char* name;
            std::function<void(StatusCallback)> run;
        };
        // The library calls report through differing callback types. Each entry wraps its call so
        // that it ends in a plain StatusCallback, and those that give a Result pass on just its
        // error, so one loop can check them all.
        const Change changes[] = {
            {"save a preset",
             [&](StatusCallback cb) {
                 // A refusal shows twice: the call returns an empty string at once, and the
                 // callback brings the reason. The same call returns a non-empty string at the end
                 // of the pass, when saving works again.
                 EXPECT_TRUE(lib.savePreset(Json::object(), "New", "A", cb).isEmpty());
             }},
            {"restore a backup",
             [&](StatusCallback cb) {
                 lib.presetsFromJson(R"({"type":"preset-single","preset":{"name":"X"}})",
                                     [cb](const Result<PresetImport>& r) { cb({r.error}); });
             }},
            {"rename a category", [&](StatusCallback cb) { lib.renameCategory("A", "B", cb); }},
            {"delete a category",
             [&](StatusCallback cb) {
                 lib.deleteCategory("A", [cb](const Result<QStringList>& r) { cb({r.error}); });
             }},
            {"delete a preset", [&](StatusCallback cb) { lib.deletePreset(QString("p1"), cb); }},
            {"move a preset",
             [&](StatusCallback cb) { lib.changePresetCategory("A", "One", "B", cb); }},
            {"duplicate a preset", [&](StatusCallback cb) { lib.duplicatePreset("A", "One", cb); }},
        };
        for (const Change& c : changes) {
            // Empty until the callback has run, which tells "no answer yet" from an answer whose
            // error is empty. The callback may come through the event loop, hence the spinning.
            std::optional<Status> result;
            c.run([&](const Status& s) { result = s; });
            ASSERT_TRUE(spinUntil([&] { return result.has_value(); })) << c.name;
            EXPECT_EQ(result->error, PresetsStorage::stillReadingError()) << c.name;
        }
        EXPECT_TRUE(lib.categoryNames().isEmpty());
        EXPECT_EQ(readFileBytes(dir.file("presets.json")), library);
        EXPECT_EQ(loaded, 0);

        // Nothing is asked to load again after this: the read that was left waiting has to finish
        // by itself.
        held.release();
        ASSERT_TRUE(spinUntil([&] { return lib.isLoaded(); }));
        EXPECT_FALSE(lib.isWaitingForWriter());
        EXPECT_EQ(lib.categoryNames(), QStringList{"A"});
        EXPECT_EQ(lib.findPresetByUuid("p1")->name(), "One");
        EXPECT_EQ(loaded, 1);
        // The number of change signals is left open, while loaded must come exactly once.
        EXPECT_GE(changed, 1) << "the pages built without the library hear of it";
        EXPECT_EQ(built, 1) << "the window is built once";
        EXPECT_TRUE(hasNotice(UserNotices::instance().take(), UserNotices::Kind::Info,
                              "The preset library has been read."));
        // Compared with the exact text written above, so even a harmless save of the same library
        // in another layout would fail here.
        EXPECT_EQ(readFileBytes(dir.file("presets.json")), library) << "nothing left to write";

        // Changes work again.
        EXPECT_TRUE(lib.savePreset(Json::object(), "Two", "A").size() > 0);
        // The save reaches the disk in the background; reading the file before the writers are
        // idle could still find the old bytes.
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_TRUE(readFileBytes(dir.file("presets.json")).contains("\"Two\""));
    }
}

// The virtual clock pins the limit to the millisecond: nothing at 3999, and the build at 3999 + 1
// = 4000.
TEST_F(StartUpTest, WithoutADataFolderStartUpGoesOnAfterFourSeconds) {
    PlatformUtils::setAppDataDirectoryForTests(std::nullopt);
    bool built = false;
    StartUp::loadStores([&] { built = true; });
    clock.advance(3999);
    // Delivers whatever is already queued, so the check below cannot pass merely because a build
    // was waiting in the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(built);
    clock.advance(1);
    ASSERT_TRUE(spinUntil([&] { return built; }));
}

// Start-up reads the stores' files before it sets up the theme; the window still gets
// the library only through the usual steps, whichever of the read and init() ends first.
TEST_F(StartUpTest, ALibraryReadAheadIsTheOneTheWindowGets) {
    writeFileBytes(dir.file("presets.json"), R"({"Version":2,"Categories":[
        {"name":"A","uuid":"c1","presets":[{"name":"One","uuid":"p1"}]}]})");
    for (const bool readFinishesFirst : {true, false}) {
        reset();
        StartUp::beginLoading();
        // Waiting for the pool forces the order "read, then init"; without the wait the two are
        // left to race, and the result must be the same.
        if (readFinishesFirst) QThreadPool::globalInstance()->waitForDone();
        EXPECT_FALSE(PresetsStorage::instance().isLoaded()) << "nothing applied before init";
        bool built = false;
        StartUp::loadStores([&] { built = true; });
        ASSERT_TRUE(spinUntil([&] { return built; })) << readFinishesFirst;
        ASSERT_EQ(PresetsStorage::instance().categoryNames(), QStringList{"A"});
        EXPECT_EQ(PresetsStorage::instance().categories().front()->presets().front()->uuid(), "p1");
    }
}

TEST_F(StartUpTest, AReadAheadOfAnotherFolderIsNotUsed) {
    writeFileBytes(dir.file("presets.json"), R"({"Version":2,"Categories":[
        {"name":"Old","uuid":"c1","presets":[]}]})");
    PresetsStorage::instance().prefetch();
    // The read ahead is complete before the folder changes, so a finished result is at hand and
    // has to be turned down, not just overtaken.
    QThreadPool::globalInstance()->waitForDone();
    // Making a second TempDataDir moves the data folder to it, as the file path checked at the end
    // shows. The category names "Old" and "New" tell which file was used.
    TempDataDir other;
    writeFileBytes(other.file("presets.json"), R"({"Version":2,"Categories":[
        {"name":"New","uuid":"c2","presets":[]}]})");
    bool done = false;
    PresetsStorage::instance().init([&] { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(PresetsStorage::instance().categoryNames(), QStringList{"New"});
    EXPECT_EQ(PresetsStorage::instance().filePath(), other.file("presets.json"));
}

TEST_F(StartUpTest, TemporaryFilesOfKilledWritesAreRemovedBeforeAnythingIsWritten) {
    // What goes is a store's file name, ".tmp-" and a suffix of lower-case letters and digits. The
    // longest suffix here has 13 characters; the one with 14 in the list below must stay.
    const QStringList leftovers = {"prefs.json.tmp-1", "presets.json.tmp-3w5e11264sgsf",
                                   "tracks.json.tmp-abc", "setlists.json.tmp-0",
                                   "midicontrollers.json.tmp-zz9"};
    const QStringList others = {"presets.json",                     // the library itself
                                "presets.json.tmp-",                // no random part
                                "presets.json.tmp-ABC",             // not the writer's alphabet
                                "presets.json.tmp-abc.x",           // more after it
                                "presets.json.tmp-12345678901234",  // longer than a 64-bit number
                                "notes.txt.tmp-abc",                // another program's file
                                "presets.json.unreadable-20260101-000000",
                                "my.tmp-abc"};
    for (const QString& name : leftovers + others) writeFileBytes(dir.file(name), "x");
    // Replaces the "x" just written to it, so that the library is a valid one and its reading adds
    // nothing to the test.
    writeFileBytes(dir.file("presets.json"), R"({"Version":2,"Categories":[]})");
    QDir().mkpath(dir.file("sub"));
    writeFileBytes(dir.file("sub/prefs.json.tmp-1"), "x");

    StartUp::beginLoading();
    ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    // The folder is listed only once the pool is idle, as the clean-up may still be running when
    // the preferences are in.
    QThreadPool::globalInstance()->waitForDone();

    QStringList expected = others;
    expected.sort();
    // The whole listing is compared, so a file removed by mistake and a file newly made both fail.
    // Directories are not listed, hence the separate check of "sub".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_TRUE(QFile::exists(dir.file("sub/prefs.json.tmp-1"))) << "only the data folder";
}

// A disk that does not answer before the start: the window is made at once, without what
// the files hold, nothing in the folder is touched (not even the clean-up) while the lock
// is not held, the library refuses changes with the reason, and everything fills in once
// the folder answers, the settings changed meanwhile kept over the file's.
TEST_F(StartUpTest, ADataFolderThatDoesNotAnswerHoldsNoWindowAndFillsInWhenItDoes) {
    writeFileBytes(dir.file("prefs.json"), R"({"volume":40,"screenAlwaysOn":true})");
    const QByteArray library = R"({"Version":2,"Categories":[
        {"name":"A","uuid":"c1","presets":[{"name":"One","uuid":"p1"}]}]})";
    writeFileBytes(dir.file("presets.json"), library);
    writeFileBytes(dir.file("presets.json.tmp-abc"), "left by a killed write");
    // Closed after the files are written and before loading begins, so no read can get in ahead of
    // it.
    ClosedDataFolder folder;
    StartUp::beginLoading();
    bool built = false;
    StartUp::loadStores([&] { built = true; });
    // Runs what is due now without letting any time pass, so a window that waited even one
    // millisecond would fail.
    clock.advance(0);
    ASSERT_TRUE(built) << "no wait for the preferences";
    QThreadPool::globalInstance()->waitForDone();
    SharedPrefs& prefs = SharedPrefs::instance();
    PresetsStorage& lib = PresetsStorage::instance();
    EXPECT_FALSE(prefs.isLoaded());
    EXPECT_TRUE(lib.isWaitingForFolder());
    EXPECT_TRUE(QFile::exists(dir.file("presets.json.tmp-abc"))) << "not before the lock";

    prefs.setInt("volume", 55);
    std::optional<Status> saved;
    EXPECT_TRUE(
        lib.savePreset(Json::object(), "New", "A", [&](const Status& s) { saved = s; }).isEmpty());
    ASSERT_TRUE(spinUntil([&] { return saved.has_value(); }));
    EXPECT_EQ(saved->error, PresetsStorage::folderNotAnsweringError());
    QCoreApplication::processEvents();
    // Events first, then the pool: a write wrongly queued by the changes above gets its chance to
    // run before the file is compared.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(readFileBytes(dir.file("prefs.json")), R"({"volume":40,"screenAlwaysOn":true})")
        << "nothing written before the lock";

    int changed = 0;
    QObject::connect(&lib, &PresetsStorage::changed, [&] { ++changed; });
    folder.open();
    ASSERT_TRUE(spinUntil([&] { return prefs.isLoaded() && lib.isLoaded(); }));
    EXPECT_FALSE(QFile::exists(dir.file("presets.json.tmp-abc")));
    EXPECT_FALSE(lib.isWaitingForFolder());
    EXPECT_EQ(lib.categoryNames(), QStringList{"A"});
    EXPECT_GE(changed, 1) << "the pages built without the library hear of it";
    EXPECT_EQ(prefs.getInt("volume", 0), 55);
    EXPECT_TRUE(prefs.getBool("screenAlwaysOn", false)) << "the file's other settings";
    EXPECT_TRUE(keepAwake.isEnabled());
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // The merge of both sides: volume was 40 in the file and 55 in memory, and 55 wins;
    // screenAlwaysOn was not touched in memory and comes from the file.
    EXPECT_EQ(readFileBytes(dir.file("prefs.json")), R"({"volume":55,"screenAlwaysOn":true})");
}
