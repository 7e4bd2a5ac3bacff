#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "platform/StartUp.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeepAwake.h"
#include "support/TempDataDir.h"
#include "support/VirtualScheduler.h"

namespace {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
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
    writeFileBytes(dir.file("prefs.json"), R"({"screenAlwaysOn":true})");
    writeFileBytes(dir.file("presets.json"), R"([{"name":"One","category":"A"}])");
    bool built = false;
    StartUp::loadStores([&] {
        built = true;
        EXPECT_TRUE(SharedPrefs::instance().isLoaded());
        EXPECT_TRUE(PresetsStorage::instance().isLoaded());
        EXPECT_EQ(PresetsStorage::instance().categoryNames(), QStringList{"A"});
    });
    ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    EXPECT_FALSE(built);
    clock.advance(200);  // the first check after loading
    ASSERT_TRUE(spinUntil([&] { return built; }));
    EXPECT_TRUE(keepAwake.isEnabled());
}

TEST_F(StartUpTest, WithoutADataFolderStartUpGoesOnAfterFourSeconds) {
    PlatformUtils::setAppDataDirectoryForTests(std::nullopt);
    bool built = false;
    StartUp::loadStores([&] { built = true; });
    clock.advance(3999);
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
    QThreadPool::globalInstance()->waitForDone();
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
    writeFileBytes(dir.file("presets.json"), R"({"Version":2,"Categories":[]})");
    QDir().mkpath(dir.file("sub"));
    writeFileBytes(dir.file("sub/prefs.json.tmp-1"), "x");

    StartUp::beginLoading();
    ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    QThreadPool::globalInstance()->waitForDone();

    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_TRUE(QFile::exists(dir.file("sub/prefs.json.tmp-1"))) << "only the data folder";
}
