#include <gtest/gtest.h>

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
