#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/MappedFile.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"

namespace {

constexpr qsizetype kBytes = 1024 * 1024;

}  // namespace

TEST(MappedFile, AFileCutShortWhileHeldStaysWholeWhenTheSystemRefusesTheGuard) {
    QTemporaryDir dir;
    const QString path = dir.filePath("presets.json");
    writeFileBytes(path, QByteArray(kBytes, 'x'));
    // Another program holds the file open for writing: the system grants no read lease.
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    MappedFile file(path, MappedFile::Guard::againstWriters);
    ASSERT_TRUE(file.ok()) << file.error().toStdString();
    EXPECT_TRUE(file.stable());
    ASSERT_TRUE(other.resize(0));
    // Mapped, every page past the cut would fault (SIGBUS) here.
    EXPECT_EQ(file.bytes().count('x'), kBytes);
}

TEST(MappedFile, WhatIsNoRegularFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    int n = 0;
    auto plantFolder = [](const QString& p) { return QDir().mkdir(p); };
    for (const NotAFile kind : {NotAFile::pipe, NotAFile::deviceLink}) {
        SCOPED_TRACE(describe(kind));
        const QString path = dir.filePath(QStringLiteral("presets-%1.json").arg(n++));
        ASSERT_TRUE(plant(path, kind));
        MappedFile file(path, MappedFile::Guard::againstWriters);
        EXPECT_FALSE(file.ok());
        EXPECT_FALSE(file.error().isEmpty());
    }
    ASSERT_TRUE(plantFolder(dir.filePath("folder")));
    MappedFile folder(dir.filePath("folder"), MappedFile::Guard::againstWriters);
    EXPECT_FALSE(folder.ok());
}

// A sync tool that takes a write lease and ignores the system's request to let go holds a
// blocking open for the lease break time (45 s by default): the reader is told first, so
// that it need not wait with it.
TEST(MappedFile, AReaderIsToldBeforeItWaitsForAProgramThatHoldsTheFileForWriting) {
    if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    const QString path = dir.filePath("presets.json");
    writeFileBytes(path, R"([{"name":"One","category":"A"}])");
    QProcess holder;
    holder.start("python3", {TONEWELL_SOURCE_DIR "/tests/support/write_lease.py", path});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    std::atomic<bool> told{false};
    std::atomic<bool> read{false};
    QByteArray bytes;
    std::thread reader([&] {
        MappedFile file(path, MappedFile::Guard::againstWriters, [&] { told = true; });
        if (file.ok()) bytes = QByteArray(file.bytes().constData(), file.bytes().size());
        read = true;
    });
    const bool wasTold = spinUntil([&] { return told.load(); }, 5000);
    EXPECT_FALSE(read) << "the read waits for the holder";
    holder.write("go\n");
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(5000));
    reader.join();
    EXPECT_TRUE(wasTold);
    EXPECT_EQ(bytes, R"([{"name":"One","category":"A"}])");

    // Nobody holds it now: nothing to tell.
    told = false;
    MappedFile again(path, MappedFile::Guard::againstWriters, [&] { told = true; });
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(told);
}

namespace {

// The resident memory of this process, in kB ("VmRSS:" of /proc/self/status).
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

// A large library is read a part at a time and let go of behind: the pages stop counting
// as the program's memory, and reading them again gives the file's bytes.
TEST(MappedFile, BytesLetGoOfAreNoLongerResidentAndReadTheSameAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big"));
    QByteArray content(24 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char('a' + (i * 7 + i / 4096) % 26);
    writeFileBytes(path, content);
    const MappedFile file(path);
    ASSERT_TRUE(file.ok());
    const QByteArray& bytes = file.bytes();
    const char* data = bytes.constData();
    // Read the whole file, as a decode does.
    EXPECT_EQ(bytes, content);
    const long whole = residentKb();
    file.letGo(data, data + bytes.size());
    const long after = residentKb();
    EXPECT_LT(after, whole - 16 * 1024) << "the mapping's pages still count";
    // Only whole pages inside the range go; bytes outside are left alone.
    file.letGo(data + 10, data + 20);
    file.letGo(content.constData(), content.constData() + content.size());
    EXPECT_EQ(bytes, content);
    EXPECT_GT(residentKb(), after + 16 * 1024);
}
