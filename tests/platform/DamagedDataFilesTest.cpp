// What becomes of a data file the program cannot use, for each store that keeps one:
// the user's bytes are never lost, whatever the disk and the file's permissions.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeepAwake.h"
#include "support/OtherUser.h"
#include "support/TempDataDir.h"
#include "support/TinyDisk.h"
#include "utilities/DebugPrint.h"

namespace {

// One store with its file, driven the way the program drives it.
struct Store {
    const char* name;
    QString fileName;
    // A fresh instance that has loaded the file in the data folder.
    std::function<void()> start;
    // A change that rewrites the file, with about extraBytes of content.
    std::function<void(qsizetype extraBytes)> change;
    std::function<void()> reset;
};

Json presetOfSize(qsizetype extraBytes) {
    return Json{{"product_id", "mighty_plug_pro"},
                {"amp", {{"fx_type", 1}}},
                {"note", std::string(static_cast<size_t>(extraBytes), 'n')}};
}

const Store kStores[] = {
    {"preferences", "prefs.json",
     [] {
         SharedPrefs::resetForTests();
         SharedPrefs& p = SharedPrefs::instance();
         ASSERT_TRUE(spinUntil([&] { return p.isLoaded(); }));
     },
     [](qsizetype extra) {
         SharedPrefs::instance().setString("note", QString(extra, QLatin1Char('n')));
     },
     [] { SharedPrefs::resetForTests(); }},
    {"preset library", "presets.json",
     [] {
         PresetsStorage::resetForTests();
         bool done = false;
         PresetsStorage::instance().init([&] { done = true; });
         ASSERT_TRUE(spinUntil([&] { return done; }));
     },
     [](qsizetype extra) {
         PresetsStorage::instance().savePreset(presetOfSize(extra), "New", "Mine");
     },
     [] { PresetsStorage::resetForTests(); }},
};

class DamagedDataFiles : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        GetParam().reset();
        DebugConsole::instance().clear();
        UserNotices::instance().take();
    }
    void TearDown() override {
        FileRewriter::setRenamerForTests(nullptr);
        GetParam().reset();
        UserNotices::instance().take();
    }
    const Store& store() const { return GetParam(); }
    QString path(const QString& folder) const { return QDir(folder).filePath(store().fileName); }

    // The notices posted so far, once the event loop has passed them on.
    std::vector<UserNotices::Notice> notices() {
        QCoreApplication::processEvents();
        return UserNotices::instance().take();
    }
    // Every line printed so far (lines from workers arrive through the event loop).
    QStringList printed() {
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        QCoreApplication::processEvents();
        return DebugConsole::instance().text().split(QLatin1Char('\n'));
    }

    FakeKeepAwake keepAwake;
};

const QByteArray kDamaged = R"({"Version":2,"Categories":[{"name":"Mine","presets":[{"name":)";

}  // namespace

TEST_P(DamagedDataFiles, ThreeStartsWithOneDamagedFileLeaveOneMovedFile) {
    TempDataDir dir;
    writeFileBytes(path(dir.path()), kDamaged);
    for (int run = 0; run < 3; ++run) store().start();
    const QStringList moved = keptAside(dir.path(), store().fileName);
    ASSERT_EQ(moved.size(), 1) << moved.join(", ").toStdString();
    EXPECT_EQ(readFileBytes(dir.file(moved[0])), kDamaged);
    EXPECT_FALSE(QFile::exists(path(dir.path()))) << "moved, not copied";
    EXPECT_EQ(notices().size(), 1u) << "told once, by the start that moved it";
}

TEST_P(DamagedDataFiles, ValidJsonFollowedByANulAndJunkIsSetAsideWhole) {
    TempDataDir dir;
    // What was after the NUL would be dropped by the next save if the file were taken.
    const QByteArray valid = store().fileName == QLatin1String("prefs.json")
                                 ? QByteArray(R"({"timeUnit":1})")
                                 : QByteArray(R"({"Version":2,"Categories":[]})");
    const QByteArray content = valid + QByteArray("\0", 1) + "junk";
    writeFileBytes(path(dir.path()), content);
    store().start();
    const QStringList moved = keptAside(dir.path(), store().fileName);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(readFileBytes(dir.file(moved[0])), content);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_P(DamagedDataFiles, AFileThatMayBeWrittenButNotReadIsMovedAsideNotOverwritten) {
    TempDataDir dir;
    AsOtherUser other;
    // The user's own presets and settings, only the permissions are wrong.
    const QByteArray content =
        R"({"Version":2,"Categories":[{"name":"Mine","presets":[{"name":"Lead","uuid":"u1"}]}],"timeUnit":1})";
    writeFileBytes(path(dir.path()), content);
    ASSERT_TRUE(QFile::setPermissions(path(dir.path()), QFileDevice::WriteOwner));
    other.give(dir.path());
    other.give(path(dir.path()));
    ASSERT_TRUE(other.enter());
    store().start();
    store().change(10);
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    other.leave();

    const QStringList moved = keptAside(dir.path(), store().fileName);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(readFileBytes(dir.file(moved[0])), content);
    EXPECT_TRUE(readFileBytes(path(dir.path())).contains("nnnnnnnnnn")) << "the change is saved";
}

TEST_P(DamagedDataFiles, OnADiskWithNoRoomForACopyTheDamagedFileOutlivesASave) {
    TinyDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    PlatformUtils::setAppDataDirectoryForTests(disk.path());
    // Most of the disk: a copy of it cannot fit beside it.
    const QByteArray damaged = kDamaged + QByteArray(40 * 1024, ' ');
    writeFileBytes(path(disk.path()), damaged);
    ASSERT_EQ(readFileBytes(path(disk.path())), damaged);

    store().start();
    store().change(10);
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    PlatformUtils::clearAppDataDirectoryOverride();

    const QStringList moved = keptAside(disk.path(), store().fileName);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(readFileBytes(disk.file(moved[0])), damaged);
    const auto told = notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, UserNotices::Kind::Warning);
    EXPECT_TRUE(QString(told[0].text).remove(QChar(0x200B)).contains(moved[0]))
        << told[0].text.toStdString();
}

TEST_P(DamagedDataFiles, AFileThatCannotBeMovedAsideIsNotWrittenForTheRestOfTheRun) {
    TempDataDir dir;
    writeFileBytes(path(dir.path()), kDamaged);
    FileRewriter::setRenamerForTests(
        [](const QString&, const QString&) { return QStringLiteral("Device or resource busy"); });
    store().start();
    for (int i = 0; i < 3; ++i) store().change(10 + i);
    ASSERT_TRUE(FileRewriter::waitAllIdle());

    EXPECT_EQ(readFileBytes(path(dir.path())), kDamaged);
    EXPECT_TRUE(keptAside(dir.path(), store().fileName).isEmpty());
    const auto told = notices();
    ASSERT_EQ(told.size(), 1u) << "told once, not at every change";
    EXPECT_EQ(told[0].kind, UserNotices::Kind::Error);
    EXPECT_TRUE(told[0].text.contains("will not be saved over")) << told[0].text.toStdString();
    EXPECT_TRUE(printed().filter("Device or resource busy").size() == 1);

    // The next run, where the rename works, moves it aside and saves again.
    FileRewriter::setRenamerForTests(nullptr);
    store().reset();
    store().start();
    store().change(10);
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    ASSERT_EQ(keptAside(dir.path(), store().fileName).size(), 1);
    EXPECT_TRUE(readFileBytes(path(dir.path())).contains("nnnnnnnnnn"));
}

TEST_P(DamagedDataFiles, AHugeBrokenTextGivesShortErrorLines) {
    TempDataDir dir;
    struct Row {
        QByteArray opening;
        int megabytes;
    };
    // The parser echoes the whole unfinished text in its error. The library's usual shape
    // is refused by the quick decode; another shape goes through the whole tree, whose
    // parser is slow enough here that a smaller file shows the same.
    const std::vector<Row> rows =
        store().fileName == "prefs.json"
            ? std::vector<Row>{{R"({"timeUnit":1,"device":")", 2}}
            : std::vector<Row>{{R"({"Version":2,"Categories":[{"name":")", 10},
                               {R"([{"category":"A","name":")", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opening.toStdString());
        store().reset();
        DebugConsole::instance().clear();
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
        writeFileBytes(path(dir.path()),
                       row.opening + QByteArray(row.megabytes * 1024 * 1024, 'x'));
        store().start();
        const QStringList lines = printed();
        ASSERT_EQ(lines.filter("could not be read").size(), 1);
        for (const QString& line : lines) EXPECT_LT(line.size(), 1000);
        EXPECT_LT(DebugConsole::instance().text().size(), 2000)
            << "and so is what the console keeps";
    }
}

TEST_P(DamagedDataFiles, AFailedWriteSaysWhyTheSystemRefusedIt) {
    TinyDisk disk(16);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    PlatformUtils::setAppDataDirectoryForTests(disk.path());
    store().start();
    store().change(64 * 1024);
    const QStringList failures = printed().filter("Error writing " + path(disk.path()));
    PlatformUtils::clearAppDataDirectoryOverride();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].endsWith(": No space left on device")) << failures[0].toStdString();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{})
        << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedDataFiles, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             return info.param.fileName == "prefs.json"
                                        ? std::string("Preferences")
                                        : std::string("PresetLibrary");
                         });
