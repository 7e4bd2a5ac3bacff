#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include "platform/FileRewriter.h"
#include "support/TempDataDir.h"

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(FileRewriter, ManyRapidChangesEndWithTheLatestStateAndFewWrites) {
    TempDataDir dir;
    int state = 0, encodes = 0, written = 0;
    FileRewriter rw(dir.file("x.json"), [&] {
        ++encodes;
        return QByteArray::number(state);
    });
    QObject::connect(&rw, &FileRewriter::written, [&](bool ok) { written += ok; });
    int callbacks = 0;
    for (int i = 1; i <= 1000; ++i) {
        state = i;
        rw.scheduleWrite([&](bool ok) { callbacks += ok; });
    }
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readAll(dir.file("x.json")), "1000");
    EXPECT_EQ(callbacks, 1000);
    EXPECT_LE(encodes, 2);
    EXPECT_EQ(written, encodes);
}

TEST(FileRewriter, FailedWriteReportsAndLeavesNoTemporaryFiles) {
    TempDataDir dir;
    // A folder where the file should be makes the rename fail.
    QDir().mkpath(dir.file("blocked.json"));
    FileRewriter rw(dir.file("blocked.json"), [] { return QByteArray("{}"); });
    bool result = true;
    rw.scheduleWrite([&](bool ok) { result = ok; });
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_FALSE(result);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST(FileRewriter, KeepsAnUnreadableFileAside) {
    TempDataDir dir;
    const QString path = dir.file("prefs.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{broken");
    }
    const QString kept = FileRewriter::keepUnreadable(path, "invalid JSON");
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.startsWith(path + ".unreadable-"));
    EXPECT_EQ(readAll(kept), "{broken");
    EXPECT_TRUE(FileRewriter::keepUnreadable(dir.file("missing.json"), "x").isEmpty());
}

TEST(FileRewriter, DeferredContentIsTakenOnTheEventLoopAndBuiltOnTheWorker) {
    TempDataDir dir;
    int state = 0;
    QThread* builtOn = nullptr;
    FileRewriter rw(FileRewriter::Deferred{}, dir.file("big.json"), [&]() -> std::function<QByteArray()> {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        const int taken = state;  // the snapshot, not the live state, goes to the file
        return [taken, &builtOn]() {
            builtOn = QThread::currentThread();
            return QByteArray::number(taken);
        };
    });
    for (int i = 1; i <= 50; ++i) {
        state = i;
        rw.scheduleWrite();
    }
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readAll(dir.file("big.json")), "50");
    EXPECT_NE(builtOn, QCoreApplication::instance()->thread());
}
