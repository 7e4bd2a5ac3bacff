#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "audio/MpegAudioFrames.h"
#include "support/SilentAudioFiles.h"
#include "support/WavFile.h"

namespace {

// The length the frames of a shape hold: 1152 samples a frame at 44.1 kHz, 576 at
// 22.05 kHz for MPEG-2.
double framesSeconds(silent_audio::Mp3Shape shape, double seconds) {
    if (shape == silent_audio::Mp3Shape::mpeg2Mono)
        return int(seconds * 22050.0 / 576.0 + 0.5) * 576.0 / 22050.0;
    return int(seconds * 44100.0 / 1152.0 + 0.5) * 1152.0 / 44100.0;
}

}  // namespace

// Every shape users' MP3s come in is measured to its last frame, whatever its tags, its
// bitrate changes or the bytes in front of it: a VBR file whose first quarter is quiet is
// 240 s long, not the 25 minutes its first frames' bitrate suggests.
TEST(MpegAudioFrames, MeasuresEveryShapeToItsLastFrame) {
    QTemporaryDir dir;
    for (const double seconds : {30.0, 240.0}) {
        for (const auto& c : silent_audio::kMp3Shapes) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(int(seconds)) + " s");
            const QString path = silent_audio::writeMp3OfShape(dir.path(), c, seconds);
            ASSERT_FALSE(path.isEmpty());
            const qint64 us = mpeg_audio::measureLengthUs(path);
            EXPECT_NEAR(double(us) / 1e6, framesSeconds(c.shape, seconds), 0.001);
        }
    }
}

TEST(MpegAudioFrames, FindsNoLengthInWhatIsNoMpegAudio) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav");
    ASSERT_TRUE(wav::writeSine(wav, 440, 1.0));
    struct Case {
        const char* name;
        QByteArray content;
    };
    // A WAV may hold MP3 data, a FLAC's bytes may look like frames: their own headers
    // tell their length.
    const Case cases[] = {
        {"a text", "These are not the songs you are looking for.\n"},
        {"an empty file", {}},
        {"FLAC", silent_audio::flac() + silent_audio::mp3().repeated(10)},
        {"lone frame headers", QByteArray("\xff\xfb\x90\x64", 4) + silent_audio::noise(5000, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("x.mp3");
        ASSERT_TRUE(silent_audio::writeFile(path, c.content));
        EXPECT_EQ(mpeg_audio::measureLengthUs(path), 0);
    }
    EXPECT_EQ(mpeg_audio::measureLengthUs(wav), 0);
    EXPECT_EQ(mpeg_audio::measureLengthUs(dir.filePath("missing.mp3")), 0);
    std::atomic<bool> cancelled{true};
    EXPECT_EQ(mpeg_audio::measureLengthUs(
                  silent_audio::writeMp3OfShape(dir.path(), silent_audio::kMp3Shapes[0], 5.0),
                  &cancelled),
              0);
}

// A file of fewer frames than a run is still one when its frames reach its very end.
TEST(MpegAudioFrames, AShortFileIsStillMeasured) {
    QTemporaryDir dir;
    const QString path = dir.filePath("short.mp3");
    ASSERT_TRUE(
        silent_audio::writeFile(path, silent_audio::silentFrame(true, 128, false).repeated(2)));
    EXPECT_NEAR(double(mpeg_audio::measureLengthUs(path)), 2 * 1152 * 1e6 / 44100.0, 1.0);
}
