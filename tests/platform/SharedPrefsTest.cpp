/*
 * Runs the preferences store against real files in a temporary data folder. A test plants
 * prefs.json, asks for the single process-wide instance, which starts reading in the background,
 * and spins the event loop until the load is reported. Sets change the values in memory at once
 * and reach the disk through FileRewriter, so the file's bytes are compared only after its writes
 * are idle. Resetting the store between steps stands for a restart of the program. Other tests
 * cover damaged files, sets made during loading, text kept as typed by hand, and the time limit on
 * waiting.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <future>

#include "platform/FileRewriter.h"
#include "platform/SettingsEnums.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeepAwake.h"
#include "support/TempDataDir.h"
#include "support/VirtualScheduler.h"

namespace {

// The store outlives a single test, so it is reset on both sides. SetUp runs after the members are
// built and TearDown before they are destroyed, so both resets happen while the temporary folder
// and the fake still exist.
class SharedPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { SharedPrefs::resetForTests(); }
    void TearDown() override { SharedPrefs::resetForTests(); }

    QString prefsPath() const { return dir.file("prefs.json"); }
    void writePrefs(const QByteArray& bytes) { writeFileBytes(prefsPath(), bytes); }

    // The first call to instance() after a reset starts the read, so the file must be planted
    // before this is called. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a timeout the test therefore goes on with an unloaded store.
    SharedPrefs& loaded() {
        SharedPrefs& p = SharedPrefs::instance();
        EXPECT_TRUE(spinUntil([&] { return p.isLoaded(); }));
        return p;
    }
    // Without the wait the bytes could still be those from before the last set.
    QByteArray fileAfterWrites() {
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        return readFileBytes(prefsPath());
    }

    TempDataDir dir;
    FakeKeepAwake keepAwake;
};

}  // namespace

TEST_F(SharedPrefsTest, DamagedOrMissingFileGivesAnEmptyLoadedStoreAndIsKeptAside) {
    // No content means that no file exists, which is a normal first start. An empty string makes a
    // file of zero bytes, which counts as damaged and is kept aside. The nested row opens 300
    // lists, past the limit of 256.
    struct Row {
        const char* name;
        std::optional<QByteArray> content;
        bool keptAside;
    } rows[] = {
        {"no file", std::nullopt, false},
        {"a JSON list", "[1,2,3]", true},
        {"invalid JSON", "{\"timeUnit\":1", true},
        {"invalid UTF-8", "{\"device\":\"\xff\xfe\"}", true},
        {"nested deeper than 256", QByteArray(300, '[') + QByteArray(300, ']'), true},
        {"empty file", "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SharedPrefs::resetForTests();
        // Also removes the copy kept aside by the row before, which would otherwise be counted for
        // this one.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
        if (r.content) writePrefs(*r.content);

        SharedPrefs& p = loaded();
        EXPECT_TRUE(p.values().empty());
        EXPECT_EQ(p.getInt("timeUnit", 7), 7);
        EXPECT_EQ(keptAside(dir.path(), "prefs.json").size(), r.keptAside ? 1 : 0);
        // Keeping aside must preserve the damaged bytes exactly, so that the user's data can still
        // be recovered by hand.
        if (r.content)
            EXPECT_EQ(readFileBytes(dir.file(keptAside(dir.path(), "prefs.json").value(0))),
                      *r.content);

        // The first set replaces the file with a valid object holding just that key.
        p.setInt("timeUnit", 1);
        EXPECT_EQ(fileAfterWrites(), "{\"timeUnit\":1}");
    }
}

TEST_F(SharedPrefsTest, ALinkLoopOrAFileFarOverItsSizeIsKeptAsideAndReported) {
    for (const Unreadable kind : {Unreadable::linkLoop, Unreadable::huge}) {
        SCOPED_TRACE(describe(kind));
        SharedPrefs::resetForTests();
        // Drops notices left by earlier work, so the count below covers this load alone.
        UserNotices::instance().take();
        // The System filter is needed for the looping link: it resolves to no file, and QDir lists
        // such links only as system entries.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(dir.file(f));
        ASSERT_TRUE(plant(prefsPath(), kind));
        SharedPrefs& p = loaded();
        EXPECT_TRUE(p.values().empty());
        const QStringList kept = setAsideEntries(dir.path(), "prefs.json");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(QFileInfo(dir.file(kept[0])).isSymLink(), kind == Unreadable::linkLoop)
            << "the link itself is moved";
        // Lets work queued on this thread run before the notices are counted.
        QCoreApplication::processEvents();
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].text.startsWith("The settings file could not be read."));
        p.setInt("timeUnit", 1);
        EXPECT_EQ(fileAfterWrites(), R"({"timeUnit":1})") << "a new file in its place";
    }
}

TEST_F(SharedPrefsTest, QuittingDoesNotWaitForAReadStillInProgress) {
    writePrefs(R"({"timeUnit":1})");
    // Stands for a large file on a slow disk: the read goes on until the test lets it.
    std::promise<void> release;
    // A shared future can be copied into the hook, which then holds its own handle to the release.
    // The flag is captured by reference, which holds because the reset at the end waits for the
    // read before this function returns.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> reading{false};
    SharedPrefs::setBeforeReadingForTests([released, &reading] {
        reading = true;
        released.wait();
    });
    SharedPrefs& p = SharedPrefs::instance();
    // The read begun by instance() keeps the hook it started with, as the wait for the flag below
    // shows; clearing it here leaves later reads unheld.
    SharedPrefs::setBeforeReadingForTests(nullptr);
    bool finished = false;
    QObject::connect(&p, &SharedPrefs::loadingFinished, [&finished] { finished = true; });
    ASSERT_TRUE(spinUntil([&] { return reading.load(); }));

    // The end of the event loop; what the application object then joins on its way out.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // A timeout of zero only asks whether the global pool is idle now. It must be, although the
    // read is still held, so the read has to run outside that pool.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0))
        << "the read is not among the work that quitting waits for";

    // The release must come before the reset, which waits for the read and would otherwise block
    // for good.
    release.set_value();
    SharedPrefs::resetForTests();  // waits for the read to end
    // Gives a result queued by the read its chance to arrive; only then does the unset flag prove
    // that it was dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished) << "what a read let go finds is not applied";
}

TEST_F(SharedPrefsTest, TypedReadsFallBackOnNullAndWrongTypesButGetValueKeepsNull) {
    writePrefs(R"({"nothing":null,"text":"mighty_lite2","int":3,"real":5.0,"flag":true})");
    SharedPrefs& p = loaded();

    // A stored null is a value and is returned as such; the default stands in only for an absent
    // key. The typed getters below treat null like a wrong type.
    EXPECT_TRUE(p.getValue("nothing", 42).is_null());
    EXPECT_EQ(p.getValue("absent", 42), Json(42));
    EXPECT_EQ(p.getInt("nothing", 9), 9);
    EXPECT_EQ(p.getInt("text", 9), 9);
    EXPECT_EQ(p.getInt("real", 9), 9) << "a real is not an integer preference";
    EXPECT_EQ(p.getInt("int", 9), 3);
    EXPECT_DOUBLE_EQ(p.getDouble("real", 1.5), 5.0);
    // Conversion goes one way: the integer 3 reads as 3.0, while the real 5.0 is refused as an
    // integer even though nothing would be lost.
    EXPECT_DOUBLE_EQ(p.getDouble("int", 1.5), 3.0);
    EXPECT_DOUBLE_EQ(p.getDouble("text", 1.5), 1.5);
    EXPECT_TRUE(p.getBool("flag", false));
    EXPECT_FALSE(p.getBool("int", false));
    EXPECT_EQ(p.getString("text", "x"), "mighty_lite2");
    EXPECT_EQ(p.getString("nothing", "x"), "x");
}

TEST_F(SharedPrefsTest, RewritesKeepKeyOrderAndTheIntegerRealDistinction) {
    writePrefs(R"({"device":"mighty_plug_pro","timeUnit":0})");
    SharedPrefs& p = loaded();
    // Written as 100.0 and not 100, so that the value is still a real after the next load. New
    // keys go to the end in the order they are set.
    p.setDouble("volume", 100.0);
    p.setInt("timeUnit", 1);  // replaced in place
    p.setBool("screenAlwaysOn", true);
    // JSON has no spelling for NaN, so null is written, and a typed read of it then gives the
    // default.
    p.setDouble("jamTracksGain", std::nan(""));
    EXPECT_EQ(
        fileAfterWrites(),
        R"({"device":"mighty_plug_pro","timeUnit":1,"volume":100.0,"screenAlwaysOn":true,"jamTracksGain":null})");

    SharedPrefs::resetForTests();
    SharedPrefs& again = loaded();
    EXPECT_TRUE(again.getValue("volume").is_number_float());
    EXPECT_EQ(again.getInt("timeUnit", 0), static_cast<int>(TimeUnit::Seconds));
}

// A value typed by hand is written back as it was typed until the program sets it: the
// writer's own spelling of 1e12 (1000000000000.0) is another text, and 1.50 is not 1.5.
TEST_F(SharedPrefsTest, HandSpelledValuesAreWrittenBackAsTheyWereUntilSet) {
    writePrefs(R"({"trainerChangeUnits":1e12, "x" : [1.50,{"a":1E2}],"timeUnit":0,"y":1e12,"y":2,)"
               R"("z\u0041":-0.0e0,"cabs":{"a":"b"}})");
    SharedPrefs& p = loaded();
    EXPECT_EQ(p.getInt("trainerChangeUnits", 5), 5) << "a real is no integer";
    p.setInt("timeUnit", 1);
    EXPECT_EQ(
        fileAfterWrites(),
        R"({"trainerChangeUnits":1e12,"x":[1.50,{"a":1E2}],"timeUnit":1,"y":2,"zA":-0.0e0,"cabs":{"a":"b"}})");
    // A set discards the kept text of its own key only: zA changes from -0.0e0 to the writer's
    // 1.0, while x still shows 1.50.
    p.setInt("trainerChangeUnits", 7);
    p.setValue("zA", Json(1.0));
    EXPECT_EQ(
        fileAfterWrites(),
        R"({"trainerChangeUnits":7,"x":[1.50,{"a":1E2}],"timeUnit":1,"y":2,"zA":1.0,"cabs":{"a":"b"}})");

    // Set while the file is still being read: the value set is written, not the file's.
    SharedPrefs::resetForTests();
    writePrefs(R"({"trainerChangeUnits":1e12,"x":1.50})");
    SharedPrefs& early = SharedPrefs::instance();
    ASSERT_FALSE(early.isLoaded());
    early.setInt("trainerChangeUnits", 9);
    ASSERT_TRUE(spinUntil([&] { return early.isLoaded(); }));
    EXPECT_EQ(fileAfterWrites(), R"({"trainerChangeUnits":9,"x":1.50})");
}

// A number no double holds costs the value that holds it: that key reads as its
// default, every other one as the file has it, and the file keeps the value's text
// until the key is set.
TEST_F(SharedPrefsTest, ANumberOutOfRangeCostsOnlyItsValue) {
    // The largest double is about 1.8e308, so 1e400 fits none. A bad number inside a list or
    // object costs the whole top-level value, and NaN and -Infinity, which are not JSON, are
    // treated the same way.
    struct Row {
        const char* key;
        const char* value;
    } rows[] = {
        {"volume", "1e400"},       {"device", "[1e400]"}, {"screenAlwaysOn", "{\"a\":-1e400}"},
        {"anUnknownKey", "1e400"}, {"volume", "NaN"},     {"volume", "-Infinity"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + ": " + r.value);
        SharedPrefs::resetForTests();
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
        Json file = {{"volume", 42.5},
                     {"device", "mighty_lite2"},
                     {"screenAlwaysOn", true},
                     {"timeUnit", 1}};
        // The file's members, with the key of the row written by hand.
        std::string text = "{";
        Json withKey = file;
        // The null is a placeholder that puts the row's key among the members, adding it if it is
        // new, as with anUnknownKey. The loop below writes the row's raw text in its place, since
        // a Json value could not carry 1e400.
        withKey[r.key] = nullptr;
        for (const auto& [key, value] : withKey.items()) {
            if (text.size() > 1) text += ',';
            text += json_util::dump(Json(key)) + ":" +
                    (key == r.key ? r.value : json_util::dump(value));
        }
        writePrefs(QByteArray::fromStdString(text + "}"));
        SharedPrefs& p = loaded();
        // Unlike a damaged file, this one stays in place, because only one value is unusable.
        EXPECT_TRUE(keptAside(dir.path(), "prefs.json").isEmpty());
        EXPECT_EQ(p.getValue(r.key, Json("default")), Json("default"));
        for (const auto& [key, value] : file.items())
            if (key != r.key) EXPECT_EQ(p.getValue(QString::fromStdString(key), Json()), value);
        // The rows that spoil volume fall back to 100.0; in the others it still reads 42.5.
        EXPECT_EQ(p.getDouble("volume", 100.0), std::string(r.key) == "volume" ? 100.0 : 42.5);

        // Kept as written through other changes; the key's own set replaces it.
        p.setInt("trainerStep", 3);
        QByteArray after = fileAfterWrites();
        EXPECT_TRUE(after.contains(QByteArray(r.key) + "\":" + r.value)) << after.toStdString();
        p.setValue(r.key, Json(7));
        after = fileAfterWrites();
        EXPECT_TRUE(after.contains(QByteArray(r.key) + "\":7")) << after.toStdString();
        // Checked only after the key is set, since until then the file may hold text such as NaN
        // that is not valid JSON.
        EXPECT_TRUE(json_util::parse(after)) << after.toStdString();
    }
}

TEST_F(SharedPrefsTest, ManyRapidSetsEndWithTheLatestMap) {
    SharedPrefs& p = loaded();
    // Makes 1000 sets over eight keys, trainerStep and k0 to k6. The states in between need not
    // reach the disk, but the last one must: k2 ends at 499 and k3 at 493.
    for (int i = 0; i < 500; ++i) {
        p.setInt("trainerStep", i);
        p.setInt(QStringLiteral("k%1").arg(i % 7), i);
    }
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readFileJson(prefsPath()), p.values());
    EXPECT_EQ(p.getInt("trainerStep", -1), 499);
}

TEST_F(SharedPrefsTest, SetsMadeWhileLoadingKeepTheFilesOtherPreferences) {
    writePrefs(R"({"device":"mighty_space","audioLatency":40})");
    SharedPrefs& p = SharedPrefs::instance();
    // The test depends on the load not being reported before the event loop is spun, so that the
    // set below lands while the file's values are still to come.
    ASSERT_FALSE(p.isLoaded());
    p.setInt("audioLatency", 55);
    EXPECT_EQ(p.getInt("audioLatency", 0), 55);
    ASSERT_TRUE(spinUntil([&] { return p.isLoaded(); }));
    // The set value beats the file's 40, yet the file's key order stays: device comes first
    // although audioLatency was set before the file was merged.
    EXPECT_EQ(fileAfterWrites(), R"({"device":"mighty_space","audioLatency":55})");
}

TEST_F(SharedPrefsTest, CustomCabinetNames) {
    SharedPrefs& p = loaded();
    // Names are stored two levels deep, by device and then by cabinet number. JSON keys are
    // strings, so 3 becomes "3".
    p.setCustomCabinetName("mighty_plug_air", 3, "My Cab");
    EXPECT_EQ(fileAfterWrites(), R"({"customCabinets":{"mighty_plug_air":{"3":"My Cab"}}})");
    EXPECT_EQ(p.getCustomCabinetName("mighty_plug_air", 3), QString("My Cab"));
    EXPECT_EQ(p.getCustomCabinetName("mighty_plug_air", 4), std::nullopt);
    EXPECT_EQ(p.getCustomCabinetName("mighty_plug_pro", 3), std::nullopt);

    p.setCustomCabinetName("mighty_plug_air", 4, "Other");
    // Renaming replaces the entry in place, so "3" stays ahead of "4".
    p.setCustomCabinetName("mighty_plug_air", 3, "Renamed");
    EXPECT_EQ(fileAfterWrites(),
              R"({"customCabinets":{"mighty_plug_air":{"3":"Renamed","4":"Other"}}})");
}

TEST_F(SharedPrefsTest, HandEditedCabinetEntriesOfTheWrongKindAreReplaced) {
    // One entry is wrong at the device level, a list where an object belongs, and one at the name
    // level, a number where a string belongs. Both must read as no name, and a set must replace
    // the list with an object.
    writePrefs(R"({"customCabinets":{"mighty_plug_air":[1],"x":{"2":7}}})");
    SharedPrefs& p = loaded();
    EXPECT_EQ(p.getCustomCabinetName("mighty_plug_air", 0), std::nullopt);
    EXPECT_EQ(p.getCustomCabinetName("x", 2), std::nullopt);
    p.setCustomCabinetName("mighty_plug_air", 0, "A");
    EXPECT_EQ(p.getCustomCabinetName("mighty_plug_air", 0), QString("A"));
}

TEST_F(SharedPrefsTest, KeepAwakeFollowsScreenAlwaysOnOnceLoaded) {
    writePrefs(R"({"screenAlwaysOn":true})");
    loaded();
    // Comparing the whole list also proves that there was a single call, with no false sent before
    // the file was read.
    EXPECT_EQ(keepAwake.calls, std::vector<bool>{true});
}

TEST_F(SharedPrefsTest, WaitLoadingEndsWhenLoadingEnds) {
    // Created before the store, so that the time limit of waitLoading runs on this clock. The file
    // is still read in real time, which is why the virtual time can stay at 0.
    VirtualScheduler clock;
    SharedPrefs& p = SharedPrefs::instance();
    int done = 0;
    p.waitLoading([&] { ++done; });
    ASSERT_TRUE(spinUntil([&] { return p.isLoaded(); }));
    // No 200 ms poll to sit out: start-up goes on the moment the file is read.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(clock.nowMs(), 0);
    clock.advance(5000);
    EXPECT_EQ(done, 1) << "the 4 s limit must not call back a second time";

    // Already loaded: completes without waiting.
    p.waitLoading([&] { ++done; });
    // No event loop runs between the call and this check, so the callback must come from inside
    // waitLoading itself, leaving no timer behind.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(SharedPrefsTest, WithoutADataFolderTheStoreLivesInMemoryAndWaitsTheFullFourSeconds) {
    // Must come before instance(), which would otherwise start reading from the temporary folder.
    PlatformUtils::setAppDataDirectoryForTests(std::nullopt);
    VirtualScheduler clock;
    SharedPrefs& p = SharedPrefs::instance();
    int done = 0;
    p.waitLoading([&] { ++done; });
    p.setInt("timeUnit", 1);
    EXPECT_EQ(p.getInt("timeUnit", 0), 1);
    // The limit is exactly 4000 ms: nothing may happen at 3999, and one more millisecond calls
    // back. The wait then ends without the store counting as loaded, so a caller cannot take the
    // callback as proof that the file was read.
    clock.advance(3999);
    EXPECT_EQ(done, 0);
    clock.advance(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(p.isLoaded());
    EXPECT_TRUE(p.filePath().isEmpty());
    EXPECT_TRUE(keepAwake.calls.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
