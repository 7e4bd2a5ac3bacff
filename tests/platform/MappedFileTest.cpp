#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/MappedFile.h"
#include "support/DataFiles.h"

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
