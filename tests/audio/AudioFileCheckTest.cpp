/*
 * Writes small files of known content into a temporary directory and compares the reason
 * AudioFileCheck::whyNotAudio gives for refusing each with the expected text. An empty answer
 * means the file is not refused. One table drives the checks, and each row is asked about twice,
 * by plain path and by file URL. Places that are no readable local file, such as a missing one, a
 * directory or a remote address, are tried after the table.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "audio/AudioFileCheck.h"
#include "support/SilentAudioFiles.h"
#include "support/WavFile.h"

namespace {

// Builds binary content byte by byte, because a string literal holding a zero would end there when
// turned into a QByteArray.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int c : list) b.append(char(c));
    return b;
}

// Past the first 16 KiB, bytes where a frame header turns up now and then but no frame
// follows another, as in any large binary file.
QByteArray loneHeaders() {
    QByteArray b = silent_audio::noise(200 * 1024, 5);
    // Starts at 20480 and plants 45 headers 4096 bytes apart, the last at 200704; the bound keeps
    // all three writes inside the buffer.
    for (int i = 20 * 1024; i + 4 < b.size(); i += 4096) {
        b[i] = char(0xff);
        b[i + 1] = char(0xfb);
        b[i + 2] = char(0x90);
    }
    return b;
}

}  // namespace

// What is added as a song is looked at first: what cannot be audio is refused with the
// reason, every real format passes whatever its name.
TEST(AudioFileCheckTest, TellsWhatCannotBeASongAndWhy) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav");
    ASSERT_TRUE(wav::writeSine(wav, 440, 0.1));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Kept whole in memory so that rows can cut it up: left(12) is the RIFF header, after which
    // another chunk can be spliced in. The JUNK size is little-endian, so 0, 0x40, 0, 0 is 0x4000,
    // the length of its filler.
    const QByteArray realWav = f.readAll();
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        const char* why;  // empty: a song
    };
    const Case cases[] = {
        {"an MP3 of bare frames", "a.mp3", silent_audio::mp3(), ""},
        {"a tagged MP3", "b.mp3", silent_audio::taggedCbrMp3(0.5), ""},
        {"an MP3 behind some padding", "c.mp3", QByteArray(300, '\0') + silent_audio::mp3(), ""},
        {"FLAC", "d.flac", silent_audio::flac(), ""},
        {"Ogg named .opus", "e.opus", silent_audio::ogg(), ""},
        {"a WAV", "f.wav", realWav, ""},
        {"an M4A", "g.m4a", bytes({0, 0, 0, 0x20}) + "ftypM4A " + QByteArray(24, '\0'), ""},
        {"an AIFF", "h.aiff", "FORM" + bytes({0, 0, 0, 4}) + "AIFF", ""},
        {"a name with # % ? [ ] and accents", "Ça # 100% ? [live].mp3", silent_audio::mp3(), ""},
        {"a text file named .mp3", "liar.mp3", "These are not the songs you are looking for.\n",
         "it is not an audio file"},
        {"an empty file", "empty.mp3", {}, "the file is empty"},
        {"a WAV cut off in its header", "broken.wav", realWav.left(16), "it is a damaged WAV file"},
        {"a WAV with a long chunk before its format", "long.wav",
         realWav.left(12) + "JUNK" + bytes({0, 0x40, 0, 0}) + QByteArray(0x4000, '\0') +
             realWav.mid(12),
         ""},
        {"an MP3 behind 6 KiB of padding", "pad.mp3", QByteArray(6000, '\0') + silent_audio::mp3(),
         ""},
        // The player finds its frames however far in they start.
        {"an MP3 behind 20 KiB of bytes that are no frames", "junk.mp3",
         silent_audio::mp3OfShape(silent_audio::Mp3Shape::longJunkInFront, 2.0), ""},
        {"bytes with lone frame headers far in", "lone.mp3", loneHeaders(),
         "it is not an audio file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        // Closing flushes the buffered bytes; a check made before it could see a short or empty
        // file.
        out.close();
        EXPECT_EQ(AudioFileCheck::whyNotAudio(path), QString(c.why));
        // Full encoding turns # into %23 and % into %25, so the accented name passes only if the
        // URL is decoded back to the same path.
        EXPECT_EQ(
            AudioFileCheck::whyNotAudio(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
            QString(c.why))
            << "as the media library gives it";
    }
    EXPECT_EQ(AudioFileCheck::whyNotAudio(dir.filePath("deleted.mp3")), "the file is not there");
    EXPECT_EQ(AudioFileCheck::whyNotAudio(dir.path()), "it is not a file");
    // Empty here means not judged, rather than found to be audio.
    EXPECT_EQ(AudioFileCheck::whyNotAudio("yt:abcdefghijk"), "") << "no local file to look at";
    EXPECT_EQ(AudioFileCheck::whyNotAudio("https://example.com/a.mp3"), "");
}
