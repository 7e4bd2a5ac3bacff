/*
 * Checks how a track becomes a list of waveform points, first with a channel that answers from a
 * script, then with real audio through GStreamer. decode() starts a run and collects its callbacks
 * in a DecodeRun; the tests compare that record with the points list and with the scripted
 * channel's log of calls. The scripted channel calls back before its method returns, so those
 * tests read the results right after decode(). With the real channel a test must open a file, spin
 * the event loop until the callback has come, then decode and spin again.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <deque>

#include "audio_waveform/AudioWaveformDecoder.h"
#include "audio_waveform/GstWaveformDecoderChannel.h"
#include "support/EventLoopWait.h"
#include "support/FixtureHttpServer.h"
#include "support/SilentAudioFiles.h"
#include "support/WavFile.h"
#include "utilities/DebugPrint.h"

namespace {

// A native half that answers at once from a script, recording the calls.
class ScriptedChannel final : public WaveformDecoderChannel {
public:
    // The answers of duration() and sampleRate(), set by the tests before the channel moves into a
    // decoder. Either may hold a failure instead of a number, which is how the refusal cases are
    // made.
    Result<qint64> durationUs = Result<qint64>::success(10'000'000);
    Result<qint64> rate = Result<qint64>::success(48'000);
    // Answers of next(), taken from the front. A failure in the queue plays a broken read.
    std::deque<Result<Buffer>> buffers;
    // One entry per call, in the order made. Tests count or search it to prove what the decoder
    // asked for and what it left alone.
    QStringList calls;

    void open(const QString& a, StatusCallback done) override {
        calls << "open " + a;
        done(Status::success());
    }
    void duration(ResultCallback<qint64> done) override {
        calls << "duration";
        done(durationUs);
    }
    void sampleRate(ResultCallback<qint64> done) override {
        calls << "sampleRate";
        done(rate);
    }
    void next(ResultCallback<Buffer> done) override {
        calls << "next";
        // An empty success, not a failure, is how a channel says that the track has ended.
        if (buffers.empty()) return done(Result<Buffer>::success(std::nullopt));
        // Copied before pop_front() destroys the element. The queue has to move on before done()
        // runs, because done() may ask for the next buffer before it returns.
        auto b = buffers.front();
        buffers.pop_front();
        done(b);
    }
    void close(StatusCallback done) override {
        calls << "close";
        done(Status::success());
    }
};

// What the callbacks of one run reported. An empty failure means that none was reported, so the
// waiting tests look for finished or a non-empty failure.
struct DecodeRun {
    bool started = false, finished = false;
    QString failure;
    int progressCalls = 0;
};

// The run's record outlives this call: the real channel answers later.
std::shared_ptr<DecodeRun> decode(AudioWaveformDecoder& d,
                                  std::function<bool(int)> answer = nullptr) {
    auto r = std::make_shared<DecodeRun>();
    // Each lambda holds its own share of the record. The progress callback counts first and hands
    // the count, starting at 1, to answer, whose result says whether to go on. Without an answer
    // the comma expression counts and yields true, so decoding continues.
    d.decode(
        [r] { r->started = true; },
        [r, answer] { return answer ? answer(++r->progressCalls) : (++r->progressCalls, true); },
        [r] { r->finished = true; }, [r](const QString& why) { r->failure = why; });
    return r;
}

}  // namespace

// The length is seconds times rate divided by step: 125 s at 44,100 Hz is 5,512,500 samples, and a
// step of 12 makes 459,375 points. The 19.4 s and 19.5 s rows lie on either side of the change
// from step 1 to step 2, giving 19,400 points against 19,500 / 2 = 9,750. No buffers are queued,
// so the length cannot come from the data received.
TEST(AudioWaveformDecoder, TheListLengthFollowsDurationRateAndStep) {
    struct Case {
        const char* name;
        qint64 durationUs, rate;
        qint64 step, expected;
    };
    const Case cases[] = {
        {"10 s at 48 kHz", 10'000'000, 48'000, 1, 480'000},
        {"125 s at 44.1 kHz", 125'000'000, 44'100, 12, 459'375},
        {"19.4 s", 19'400'000, 1000, 1, 19'400},
        {"19.5 s", 19'500'000, 1000, 2, 9'750},
        {"three minutes", 180'000'000, 44'100, 18, 441'000},
    };
    for (const auto& c : cases) {
        auto ch = std::make_unique<ScriptedChannel>();
        ch->durationUs = Result<qint64>::success(c.durationUs);
        ch->rate = Result<qint64>::success(c.rate);
        // sampleStep() takes seconds while the channel answers in microseconds. Dividing by a
        // floating-point number keeps 19.4 and 19.5 apart; whole seconds would make both 19.
        EXPECT_EQ(WaveformDecoderChannel::sampleStep(c.durationUs / 1e6), c.step) << c.name;
        AudioWaveformDecoder d(std::move(ch));
        auto r = decode(d);
        EXPECT_TRUE(r->started && r->finished) << c.name;
        EXPECT_EQ(qint64(d.points()->size()), c.expected) << c.name;
    }
}

// One second at a rate of 5 gives five places. The first buffer fills two of them; of the second,
// 3, 4 and 5 fit, while 6 and 7 must neither lengthen the list nor overwrite earlier values.
TEST(AudioWaveformDecoder, BuffersFillInOrderAndSurplusIsDropped) {
    auto ch = std::make_unique<ScriptedChannel>();
    ch->durationUs = Result<qint64>::success(1'000'000);
    ch->rate = Result<qint64>::success(5);  // five points
    ch->buffers = {
        Result<WaveformDecoderChannel::Buffer>::success(std::vector<int>{1, 2}),
        Result<WaveformDecoderChannel::Buffer>::success(std::vector<int>{3, 4, 5, 6, 7})};
    // The decoder takes ownership on the next line, so this pointer is kept for reading the call
    // log. It is valid as long as d lives.
    auto* channel = ch.get();
    AudioWaveformDecoder d(std::move(ch));
    auto r = decode(d);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(*d.points(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(channel->calls.count("close"), 1);
    EXPECT_EQ(r->progressCalls, 1) << "after every second buffer";
}

// Four buffers wait for a list of ten places. The first progress call comes after the second
// buffer and answers false, so two buffers stay unread. The list keeps its full length: four
// values received, then six zeros. A stopped run must not report finished, yet the channel still
// has to be closed, and just once.
TEST(AudioWaveformDecoder, StoppingAtTheSecondBufferClosesOnceAndKeepsWhatCame) {
    auto ch = std::make_unique<ScriptedChannel>();
    ch->durationUs = Result<qint64>::success(1'000'000);
    ch->rate = Result<qint64>::success(10);
    for (int i = 0; i < 4; ++i)
        ch->buffers.push_back(
            Result<WaveformDecoderChannel::Buffer>::success(std::vector<int>{i + 1, i + 1}));
    auto* channel = ch.get();
    AudioWaveformDecoder d(std::move(ch));
    auto r = decode(d, [](int) { return false; });
    EXPECT_FALSE(r->finished);
    EXPECT_EQ(channel->calls.count("close"), 1);
    EXPECT_EQ(channel->calls.count("next"), 2);
    EXPECT_EQ(*d.points(), (std::vector<int>{1, 1, 2, 2, 0, 0, 0, 0, 0, 0}));
}

// A read error once decoding has begun ends the run as finished. The value already read stays, and
// the three places not reached hold zero.
TEST(AudioWaveformDecoder, AFailedReadEndsTheTrackAsItsEnd) {
    auto ch = std::make_unique<ScriptedChannel>();
    ch->durationUs = Result<qint64>::success(1'000'000);
    ch->rate = Result<qint64>::success(4);
    ch->buffers = {Result<WaveformDecoderChannel::Buffer>::success(std::vector<int>{9}),
                   Result<WaveformDecoderChannel::Buffer>::failure("broken")};
    AudioWaveformDecoder d(std::move(ch));
    auto r = decode(d);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(*d.points(), (std::vector<int>{9, 0, 0, 0}));
}

// Duration and rate are checked before any reading, so a refused track reports no start, asks for
// no buffer and leaves the list empty. A failed answer must end like a senseless number, with a
// reason in failure. The rate row uses 384,001, one past the limit in its name.
TEST(AudioWaveformDecoder, RefusesWhatWouldMakeNoSensibleList) {
    struct Case {
        const char* name;
        Result<qint64> durationUs, rate;
    };
    const Case cases[] = {
        {"zero duration", Result<qint64>::success(0), Result<qint64>::success(44100)},
        {"negative duration", Result<qint64>::success(-5), Result<qint64>::success(44100)},
        {"zero rate", Result<qint64>::success(1'000'000), Result<qint64>::success(0)},
        {"rate above 384 kHz", Result<qint64>::success(1'000'000),
         Result<qint64>::success(384'001)},
        {"duration fails", Result<qint64>::failure("no duration"), Result<qint64>::success(44100)},
        {"rate fails", Result<qint64>::success(1'000'000), Result<qint64>::failure("no rate")},
    };
    for (const auto& c : cases) {
        auto ch = std::make_unique<ScriptedChannel>();
        ch->durationUs = c.durationUs;
        ch->rate = c.rate;
        auto* channel = ch.get();
        AudioWaveformDecoder d(std::move(ch));
        auto r = decode(d);
        EXPECT_FALSE(r->started) << c.name;
        EXPECT_FALSE(r->finished) << c.name;
        EXPECT_FALSE(r->failure.isEmpty()) << c.name;
        EXPECT_FALSE(channel->calls.contains("next")) << c.name;
        EXPECT_TRUE(d.points()->empty()) << c.name;
    }
}

TEST(AudioWaveformDecoder, DecodesARealFileOnGStreamer) {
    // 16-bit samples reach the sink as they are, floats as floats: both scale alike.
    struct Case {
        const char* name;
        wav::Sample sample;
    };
    const Case cases[] = {{"16-bit", wav::Sample::pcm16}, {"float", wav::Sample::float32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("tone.wav");
        // Two seconds of a half-scale tone, then the decoder's peaks sit near 16384.
        ASSERT_TRUE(wav::writeSine(file, 441.0, 2.0, 44100, 2, 0.5, c.sample));
        // The console is one shared instance, so text left by an earlier case could satisfy the
        // check below.
        DebugConsole::instance().clear();
        AudioWaveformDecoder d;
        bool opened = false;
        // This callback also comes when opening fails, so the console text is needed to show that
        // it worked.
        d.open(file, [&] { opened = true; });
        ASSERT_TRUE(spinUntil([&] { return opened; }));
        EXPECT_TRUE(DebugConsole::instance().text().contains("File opened"));
        auto r = decode(d);
        ASSERT_TRUE(spinUntil([&] { return r->finished || !r->failure.isEmpty(); }, 30000));
        ASSERT_TRUE(r->finished) << r->failure.toStdString();
        // 2 s * 44,100 Hz with a step of 1.
        ASSERT_EQ(d.points()->size(), 88'200u);
        EXPECT_NEAR(d.durationSeconds(), 2.0, 1e-3);
        const int peak = *std::max_element(d.points()->begin(), d.points()->end());
        // At 441 Hz a period is 100 samples long, close enough together for one to fall near the
        // crest.
        EXPECT_NEAR(peak, 16384, 50);
        // The values made last, after the last full buffer, reach the list too.
        const int tail = *std::max_element(d.points()->end() - 4410, d.points()->end());
        // The last 4,410 points are 0.1 s, about 44 periods of the tone, so a tail left at zero
        // fails here.
        EXPECT_NEAR(tail, 16384, 50);
        EXPECT_GT(r->progressCalls, 0);
    }
}

// An MP3 without a Xing or Info header does not state its length when the decoder has
// prerolled; the player learns it later, and so must the waveform, whatever else the file
// holds. The song editor takes its length from here until the player knows it.
TEST(AudioWaveformDecoder, AnMp3ThatDoesNotStateItsLengthStillGetsItsWaveform) {
    QTemporaryDir dir;
    for (const auto& c : silent_audio::kMp3Shapes) {
        SCOPED_TRACE(c.name);
        const QString file = silent_audio::writeMp3OfShape(dir.path(), c, 20.0);
        ASSERT_FALSE(file.isEmpty());
        DebugConsole::instance().clear();
        AudioWaveformDecoder d;
        bool opened = false;
        d.open(file, [&] { opened = true; });
        ASSERT_TRUE(spinUntil([&] { return opened; }, 30000));
        auto r = decode(d);
        ASSERT_TRUE(spinUntil([&] { return r->finished || !r->failure.isEmpty(); }, 30000));
        ASSERT_TRUE(r->finished) << r->failure.toStdString();
        EXPECT_TRUE(r->started);
        // Read after the run, since the length need not be known when opening ends.
        EXPECT_NEAR(d.durationSeconds(), 20.0, 0.1);
        // 20 s with a step of 2, at the file's own rate.
        const double points = c.shape == silent_audio::Mp3Shape::mpeg2Mono ? 220'500.0 : 441'000.0;
        // 20 s * 44,100 / 2 = 441,000, and the mono shape has half of that. The tolerance of 0.5 %
        // matches the 0.1 s allowed on 20 s.
        EXPECT_NEAR(double(d.points()->size()), points, points * 0.005);
        EXPECT_FALSE(DebugConsole::instance().text().contains("No waveform"));
    }
}

// A failed open still calls back, so whoever waits for it is not stuck. The decode that follows
// must also come to an end, without having reported a start.
TEST(AudioWaveformDecoder, ARealFileThatCannotBeOpenedGivesNoWaveform) {
    for (const QString& address : {QString("/nonexistent/a.wav"), QString("foo:bar")}) {
        AudioWaveformDecoder d;
        bool opened = false;
        d.open(address, [&] { opened = true; });
        ASSERT_TRUE(spinUntil([&] { return opened; }));
        auto r = decode(d);
        ASSERT_TRUE(spinUntil([&] { return r->finished || !r->failure.isEmpty(); }));
        EXPECT_FALSE(r->started) << address.toStdString();
    }
}

// Leaving the song editor of an online track whose stream stalls (headers, then nothing)
// must not wait until the network gives up (15 s and more): the open is cancelled and its
// worker ends on its own. Bounded far below that wait, not a speed target.
TEST(AudioWaveformDecoder, GoingAwayWhileAStreamStallsDoesNotWaitForTheNetwork) {
    FixtureHttpServer server;
    FixtureHttpServer::Reply stalled;
    stalled.body = QByteArray(1'000'000, '\0');
    stalled.contentType = "audio/mpeg";
    stalled.stall = true;
    server.route("/stalls.mp3", stalled);
    auto decoder = std::make_unique<AudioWaveformDecoder>();
    bool opened = false;
    decoder->open(server.base().toString() + "/stalls.mp3", [&] { opened = true; });
    // A request at the server proves that the open is under way before the decoder is destroyed.
    ASSERT_TRUE(spinUntil([&] { return !server.requests.isEmpty(); }, 30000));
    // The open sits waiting for data now.
    spinUntil([] { return false; }, 300);
    ASSERT_FALSE(opened);
    QElapsedTimer going;
    going.start();
    decoder.reset();
    EXPECT_LT(going.elapsed(), 5000) << "waited for the stalled stream";
    // Runs the event loop for another 100 ms so that an answer still queued would show up in
    // opened, which outlives the decoder for this purpose.
    spinUntil([] { return false; }, 100);
    EXPECT_FALSE(opened) << "no answer after the decoder went";
}
