// The production player on real GStreamer pipelines. Each renders unsynchronised into a
// fake sink that keeps what it renders, so a track plays in a fraction of its length.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "audio/GstAudioPlayer.h"
#include "platform/UserNotices.h"
#include "support/EventLoopWait.h"
#include "support/FixtureHttpServer.h"
#include "support/SilentAudioFiles.h"
#include "support/WavFile.h"

namespace {

struct Rendered {
    QTemporaryDir dir;
    QString input = dir.filePath("in.wav");
    std::unique_ptr<GstAudioPlayer> player;
    int completions = 0;

    std::shared_ptr<GstAudioPlayer::Output::Capture> capture =
        std::make_shared<GstAudioPlayer::Output::Capture>();

    Rendered(double hz, double seconds) {
        EXPECT_TRUE(wav::writeSine(input, hz, seconds));
        GstAudioPlayer::Output out;
        out.kind = GstAudioPlayer::Output::Kind::fakeSink;
        out.sync = false;
        out.capture = capture;
        player = std::make_unique<GstAudioPlayer>(out);
        QObject::connect(player.get(), &AudioPlayer::processingStateChanged,
                         [this](ProcessingState s) {
                             if (s == ProcessingState::completed) ++completions;
                         });
    }
    bool open() {
        std::optional<Status> result;
        player->setSource(input, "test", [&](const Status& s) { result = s; });
        // The first open of a process starts GStreamer, which takes long on a busy machine.
        if (!spinUntil([&] { return result.has_value(); }, 30000)) return false;
        return result->ok();
    }
    wav::Audio rendered() {
        std::lock_guard<std::mutex> lock(capture->mutex);
        wav::Audio a;
        a.rate = capture->rate;
        a.channels = 1;
        a.mono = capture->samples;
        return a;
    }
    bool playToEnd() {
        player->play();
        return spinUntil([this] { return completions > 0; }, 30000);
    }
};

}  // namespace

TEST(GstAudioPlayer, AnOctaveUpDoublesTheFrequencyThatReachesTheOutputFromTheStart) {
    Rendered r(440.0, 3.0);
    ASSERT_TRUE(r.open());
    // Set while paused after loading, with no position ticks: the end of the stream must
    // still arrive, and nothing loaded before the change may play at the old pitch.
    r.player->setPitch(std::pow(2.0, 12 / 12.0));
    ASSERT_TRUE(r.playToEnd());
    r.player->dispose();
    const wav::Audio out = r.rendered();
    ASSERT_EQ(out.rate, 44100);
    const double hz = wav::toneFrequency(out, 0.05, 2.9);
    EXPECT_NEAR(hz, 880.0, 8.8) << "measured " << hz;
    const double first = wav::toneFrequency(out, 0.05, 0.3);
    EXPECT_NEAR(first, 880.0, 8.8) << "the first quarter second is at " << first << " Hz";
}

TEST(GstAudioPlayer, HalfSpeedDoublesThePlayedDurationAndKeepsThePitch) {
    Rendered r(440.0, 2.0);
    ASSERT_TRUE(r.open());
    r.player->setSpeed(0.5);
    ASSERT_TRUE(r.playToEnd());
    r.player->dispose();
    const wav::Audio out = r.rendered();
    EXPECT_NEAR(out.seconds(), 4.0, 0.08) << "played " << out.seconds() << " s";
    EXPECT_NEAR(wav::toneFrequency(out, 1.0, 3.0), 440.0, 4.4);
}

TEST(GstAudioPlayer, ATrackPlaysToItsEndAndReportsItOnce) {
    Rendered r(440.0, 10.0);
    std::vector<qint64> positions;
    QObject::connect(r.player.get(), &AudioPlayer::positionChanged,
                     [&](qint64 p) { positions.push_back(p); });
    r.player->setPositionPeriod(5);
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.player->duration());
    EXPECT_NEAR(double(*r.player->duration()), 10e6, 1e3);
    ASSERT_TRUE(r.playToEnd());
    // Let anything late arrive before counting.
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(r.completions, 1);
    EXPECT_TRUE(r.player->playing());
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), *r.player->duration());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

// An MP3 that does not state its length (no Xing or Info header, the shape of many ripped
// files) gives the pipeline no length while it only prerolls: the player opened paused
// must still show it, without being played, whatever else the file holds.
TEST(GstAudioPlayer, AnMp3OpenedPausedTellsItsLengthWithoutPlaying) {
    QTemporaryDir dir;
    for (const auto& c : silent_audio::kMp3Shapes) {
        SCOPED_TRACE(c.name);
        const QString path = silent_audio::writeMp3OfShape(dir.path(), c, 20.0);
        ASSERT_FALSE(path.isEmpty());
        GstAudioPlayer::Output out;
        out.kind = GstAudioPlayer::Output::Kind::fakeSink;
        out.sync = false;
        GstAudioPlayer player(out);
        std::optional<qint64> told;
        QObject::connect(&player, &AudioPlayer::durationChanged, [&](qint64 us) { told = us; });
        std::optional<Status> result;
        player.setSource(path, "t", [&](const Status& s) { result = s; });
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok()) << result->error.toStdString();
        ASSERT_TRUE(spinUntil([&] { return told.has_value(); }, 10000)) << "no length reported";
        ASSERT_TRUE(player.duration());
        EXPECT_NEAR(double(*player.duration()), 20e6, 0.2e6);
        EXPECT_EQ(*told, *player.duration());
        EXPECT_FALSE(player.playing());
        EXPECT_EQ(player.position(), 0);
    }
}

TEST(GstAudioPlayer, RefusesAddressesItMustNotOpen) {
    struct Case {
        const char* name;
        QString address;
    };
    const Case cases[] = {
        {"foreign scheme", "foo:bar"},
        {"pipeline text", "filesrc location=/etc/passwd ! fakesink"},
        {"relative path", "music/song.wav"},
        {"missing file", "/nonexistent/song.wav"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        GstAudioPlayer player;
        std::optional<Status> result;
        player.setSource(c.address, "t", [&](const Status& s) { result = s; });
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 30000)) << c.name;
        EXPECT_FALSE(result->ok()) << c.name;
        EXPECT_EQ(player.processingState(), ProcessingState::idle) << c.name;
    }
}

TEST(GstAudioPlayer, WithoutAnAudioDeviceTheUserIsToldOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath("in.wav");
    ASSERT_TRUE(wav::writeSine(file, 440.0, 0.5));
    auto open = [&] {
        GstAudioPlayer player;
        std::optional<Status> result;
        player.setSource(file, "t", [&](const Status& s) { result = s; });
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }, 30000));
        EXPECT_TRUE(result && result->ok());
    };
    auto noticesSaying = [](const QString& text) {
        int n = 0;
        for (const auto& notice : UserNotices::instance().take()) n += notice.text == text;
        return n;
    };
    UserNotices::instance().take();
    // What the automatic choice falls back to when no device opens.
    GstAudioPlayer::setDeviceSinkForTests("fakesink");
    open();
    EXPECT_EQ(noticesSaying(GstAudioPlayer::noOutputText()), 1);
    open();
    EXPECT_EQ(noticesSaying(GstAudioPlayer::noOutputText()), 0) << "not again on the next track";
    // A sink that renders somewhere is no reason to tell anything.
    GstAudioPlayer::setDeviceSinkForTests("appsink");
    open();
    EXPECT_EQ(noticesSaying(GstAudioPlayer::noOutputText()), 0);
    GstAudioPlayer::setDeviceSinkForTests("");
}

// A web server that takes no range requests (it sends no "Accept-Ranges" and answers
// every request with the whole file) still plays each format through; a seek asked of it
// is not made, the user is told once, and nothing breaks.
TEST(GstAudioPlayer, ATrackFromAServerWithoutRangeRequestsPlaysThroughWithoutSeeking) {
    QTemporaryDir dir;
    FixtureHttpServer server;
    const QString wavPath = dir.filePath("song.wav");
    ASSERT_TRUE(wav::writeSine(wavPath, 440.0, 12.0));
    QFile wavFile(wavPath);
    ASSERT_TRUE(wavFile.open(QIODevice::ReadOnly));
    // A real Vorbis stream: its demuxer asks for the file's end to learn the length.
    QFile oggTone(QStringLiteral(TONEWELL_SOURCE_DIR "/tests/audio/data/tone-12s.ogg"));
    ASSERT_TRUE(oggTone.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        QByteArray body;
        double seconds;
    } cases[] = {
        {"song.wav", wavFile.readAll(), 12.0},
        {"ripped.mp3", silent_audio::taggedCbrMp3(12.0), 12.0},
        {"song.ogg", oggTone.readAll(), 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserNotices::instance().take();
        server.route(QStringLiteral("/") + c.name,
                     FixtureHttpServer::Reply{200, c.body, "audio/x"});
        GstAudioPlayer::Output out;
        out.kind = GstAudioPlayer::Output::Kind::fakeSink;
        out.sync = false;
        GstAudioPlayer player(out);
        QStringList errors;
        int completions = 0;
        QObject::connect(&player, &AudioPlayer::errorOccurred,
                         [&](const QString& e) { errors << e; });
        QObject::connect(&player, &AudioPlayer::processingStateChanged, [&](ProcessingState s) {
            if (s == ProcessingState::completed) ++completions;
        });
        std::optional<Status> result;
        player.setSource(server.base().toString() + QStringLiteral("/") + c.name, "t",
                         [&](const Status& s) { result = s; });
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok()) << result->error.toStdString();
        EXPECT_FALSE(player.canSeek()) << "those who ask know before they seek";
        player.setPositionPeriod(5);
        player.seek(5'000'000);
        player.seek(6'000'000);
        player.setSpeed(1.5);
        player.play();
        ASSERT_TRUE(spinUntil([&] { return completions > 0 || !errors.isEmpty(); }, 30000));
        EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
        EXPECT_EQ(completions, 1);
        ASSERT_TRUE(player.duration());
        EXPECT_NEAR(double(*player.duration()) / 1e6, c.seconds, 0.5) << "played to its end";
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u) << "told once that it cannot seek";
        EXPECT_EQ(notices[0].text, GstAudioPlayer::cannotSeekText());
    }
}
