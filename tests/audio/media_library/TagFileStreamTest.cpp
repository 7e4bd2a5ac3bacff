/*
 * Holds TagFileStream to TagLib's own FileStream as the reference: both open the same file, take
 * the same steps and must agree after each one. The first test drives them with raw reads and
 * seeks over a byte pattern, the second gives a path that does not exist, and the third compares
 * the tags a FileRef reads through the stream with those it reads from the path. Each test makes
 * its own temporary folder, so no files are shared.
 */
#include <fileref.h>
#include <gtest/gtest.h>
#include <tfilestream.h>
#include <tpropertymap.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "audio/media_library/taglib/TagFileStream.h"
#include "support/MusicFolder.h"

namespace {

using Position = TagLib::IOStream::Position;

// A file whose every byte tells where it lies, longer than the stream reads ahead.
QString patternFile(const QTemporaryDir& dir, int size) {
    // An empty path means failure, and the caller checks for it. The QFile closes as the function
    // returns, so the bytes are written out before a stream reads them.
    const QString path = dir.filePath("pattern.bin");
    QByteArray bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes, so a read misplaced by 256 would go unnoticed; i / 251
    // breaks that. Byte 0 is 0, while byte 256 is 1792 + 1 = 1793, which masks to 1.
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size) return {};
    return path;
}

}  // namespace

// Every read, seek and tell gives what TagLib's own stream gives on the same file, so
// that the tags read through it are the same: reads inside and across the block read
// ahead, larger than it, at and past the end, and seeks from each origin, before the
// start included.
TEST(TagFileStream, ReadsAndSeeksLikeTagLibsOwnStream) {
    QTemporaryDir dir;
    constexpr int kSize = 40000;
    const QString path = patternFile(dir, kSize);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray name = QFile::encodeName(path);

    struct Step {
        enum { read, seek } what;
        // The bytes to ask for in a read, or the offset of a seek, which may be negative. Only
        // seeks use from.
        long amount;
        Position from = Position::Beginning;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The cases give steps, not expected results. In the seeks from the current place, 500 read,
    // 300 on, 20 read, 700 back and 20 read lead to 140. In the read over the end, the seek to
    // 39990 leaves 10 bytes for the read of 100.
    const Case cases[] = {
        {"small reads one after the other",
         {{Step::read, 10}, {Step::read, 4}, {Step::read, 1000}}},
        {"a read across the end of the block read ahead",
         {{Step::read, 16000}, {Step::read, 1000}, {Step::read, 600}}},
        {"a read larger than the block", {{Step::read, 20000}, {Step::read, 8}}},
        {"back to an earlier place", {{Step::read, 3000}, {Step::seek, 100}, {Step::read, 50}}},
        {"tail blocks read from the end",
         {{Step::seek, -128, Position::End},
          {Step::read, 128},
          {Step::seek, -160, Position::End},
          {Step::read, 32}}},
        {"the start after the end",
         {{Step::seek, -128, Position::End}, {Step::read, 128}, {Step::seek, 0}, {Step::read, 10}}},
        {"a read running over the end",
         {{Step::seek, kSize - 10}, {Step::read, 100}, {Step::read, 5}}},
        {"a huge read as a damaged header asks", {{Step::seek, 39000}, {Step::read, 4000000000ul}}},
        {"seeks from the current place",
         {{Step::read, 500},
          {Step::seek, 300, Position::Current},
          {Step::read, 20},
          {Step::seek, -700, Position::Current},
          {Step::read, 20}}},
        {"a seek before the start leaves the place",
         {{Step::read, 200},
          {Step::seek, -500, Position::Current},
          {Step::read, 10},
          {Step::seek, -1, Position::Beginning},
          {Step::read, 10}}},
        {"past the end reads nothing", {{Step::seek, kSize + 50}, {Step::read, 10}}},
        {"nothing asked", {{Step::read, 0}, {Step::read, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both streams are made anew for each case, so a block read ahead in one case cannot
        // affect the next.
        TagLib::FileStream theirs(name.constData(), true);
        TagFileStream ours(name.constData());
        ASSERT_TRUE(theirs.isOpen());
        ASSERT_TRUE(ours.isOpen());
        EXPECT_TRUE(ours.readOnly());
        EXPECT_EQ(ours.length(), theirs.length());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            if (s.what == Step::read) {
                EXPECT_EQ(ours.readBlock(s.amount), theirs.readBlock(s.amount));
            } else {
                ours.seek(s.amount, s.from);
                theirs.seek(s.amount, s.from);
            }
            // Checked after reads too: a stream that reads ahead must still tell the reader's
            // place, not how far it has read in the file.
            EXPECT_EQ(ours.tell(), theirs.tell());
        }
    }
}

TEST(TagFileStream, AFileThatCannotBeOpenedReadsNothing) {
    QTemporaryDir dir;
    TagFileStream stream(QFile::encodeName(dir.filePath("missing.mp3")).constData());
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.length(), 0);
    EXPECT_TRUE(stream.readBlock(10).isEmpty());
    TagLib::FileRef ref(&stream, false);
    EXPECT_TRUE(ref.isNull());
}

// TagLib reads each format through the stream as it reads it from the path: the same
// tags, whole, also where a tag is larger than the block read ahead (a long comment, as
// lyrics or liner notes are), and nothing from an empty or damaged file.
TEST(TagFileStream, EachFormatReadsTheSameTagsAsFromThePath) {
    QTemporaryDir dir;
    const TagLib::String longText(std::string(40000, 'n'));
    struct Case {
        const char* file;
        bool longComment;
    };
    const Case cases[] = {{"a.mp3", false}, {"b.ogg", false}, {"c.flac", false}, {"d.wav", false},
                          {"e.mp3", true},  {"f.ogg", true},  {"g.flac", true},  {"h.wav", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(music::write(dir.path(), {c.file, "Title", "Band", "Album", 3, "Various"}));
        const QByteArray name = QFile::encodeName(dir.filePath(c.file));
        // The ref lives only in this block, so the file it saved is closed before the two readings
        // below open it.
        if (c.longComment) {
            TagLib::FileRef ref(name.constData(), false);
            TagLib::PropertyMap props = ref.file()->properties();
            props.replace("COMMENT", TagLib::StringList(longText));
            ref.file()->setProperties(props);
            ASSERT_TRUE(ref.save());
        }
        const TagLib::FileRef fromPath(name.constData(), false);
        // A FileRef does not own a stream it is given, so the stream is declared first and
        // outlives the ref.
        TagFileStream stream(name.constData());
        const TagLib::FileRef fromStream(&stream, false);
        ASSERT_FALSE(fromPath.isNull());
        ASSERT_FALSE(fromStream.isNull());
        const TagLib::PropertyMap props = fromStream.file()->properties();
        EXPECT_EQ(props.toString(), fromPath.file()->properties().toString());
        // Two equal property lists could both be empty, so values known to have been written are
        // checked as well.
        EXPECT_EQ(props["ALBUMARTIST"].toString(), "Various");
        if (c.longComment) EXPECT_EQ(props["COMMENT"].toString(), longText);
    }

    for (const char* file : {"empty.flac", "damaged.mp3"}) {
        SCOPED_TRACE(file);
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (QByteArray(file).startsWith("damaged")) f.write(QByteArray(64, 'x'));
        f.close();
        const QByteArray name = QFile::encodeName(f.fileName());
        TagFileStream stream(name.constData());
        const TagLib::FileRef fromStream(&stream, false);
        const TagLib::FileRef fromPath(name.constData(), false);
        // Both ways in must agree on whether there is a file at all; the properties are compared
        // only when there is one.
        ASSERT_EQ(fromStream.isNull(), fromPath.isNull());
        if (!fromPath.isNull())
            EXPECT_EQ(fromStream.file()->properties().toString(),
                      fromPath.file()->properties().toString());
    }
}
