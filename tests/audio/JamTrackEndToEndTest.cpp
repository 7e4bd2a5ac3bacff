// A backing track played by the real player, in real time, to a synchronised fake audio
// sink, while the simulated amplifier follows. It is the one test that takes the
// track's own length (20 s): what it measures is the real player's position stream.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "audio/AutomationFixture.h"
#include "audio/GstAudioPlayer.h"
#include "support/WavFile.h"

namespace {

class JamTrackEndToEnd : public AutomationFixture {};

struct Arrival {
    qint64 firstPacketMs = -1;  // track position when the preset's first packet came
    bool whole = false;         // its amp gain and master both arrived
};

}  // namespace

TEST_F(JamTrackEndToEnd, PresetEventsReachTheAmplifierAtTheirTimesWhileTheRealPlayerPlays) {
    constexpr qint64 kLatencyMs = 150;
    connect(kLatencyMs);
    QTemporaryDir dir;
    const QString file = dir.filePath("backing.wav");
    ASSERT_TRUE(wav::writeSine(file, 220.0, 20.0));

    struct Event {
        qint64 atMs;
        double gain;
    };
    const Event events[] = {{6000, 31}, {14000, 62}};
    auto track = std::make_shared<JamTrack>("Backing", file, "e2e");
    for (const auto& e : events)
        addEvent(track, e.atMs, AutomationEventType::preset, storePreset(e.gain));

    AudioPlayer::setFactory([]() -> std::unique_ptr<AudioPlayer> {
        GstAudioPlayer::Output out;
        out.kind = GstAudioPlayer::Output::Kind::fakeSink;
        out.sync = true;  // plays at the pace a device would
        return std::make_unique<GstAudioPlayer>(out);
    });
    auto ctl = std::make_unique<AutomationController>(track);
    AudioPlayer::setFactory(nullptr);

    // Each preset's arrival in track time: the real player's own position when its
    // first packet reached the amplifier. Measured against the position, not the wall
    // clock, so the time the pipeline takes to start, and any stall of the streaming
    // threads on a loaded machine, count as they sound.
    std::map<double, Arrival> arrivals;
    qint64 burstStartMs = -1;
    QStringList burst;
    world.ble->setWriteObserver([&](const QString& id, const BlePacket& p) {
        if (id == _amp->config().deviceId) _amp->onWrite(p);
        const qint64 posMs = ctl->player().position() / 1000;
        if (burstStartMs < 0 || posMs - burstStartMs > 500) {
            burstStartMs = posMs;
            burst.clear();
        }
        burst << packetText(p);
        for (const auto& e : events) {
            Arrival& a = arrivals[e.gain];
            if (burst.contains(QString("CC 23=%1").arg(e.gain))) {
                if (a.firstPacketMs < 0) a.firstPacketMs = burstStartMs;
                a.whole = burst.contains("CC 24=80");
            }
        }
    });

    // Virtual time follows real time, so the program's timers (the 5 ms position
    // ticks among them) fire as they would with real timers.
    QElapsedTimer wall;
    wall.start();
    const qint64 clockStart = world.clock.nowMs();
    QEventLoop loop;
    QTimer pump;
    pump.setTimerType(Qt::PreciseTimer);
    pump.setInterval(1);
    QObject::connect(&pump, &QTimer::timeout, [&] {
        world.clock.advance(clockStart + wall.elapsed() - world.clock.nowMs());
    });
    pump.start();
    auto runUntil = [&](const std::function<bool()>& done, int timeoutMs) {
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done()) loop.quit();
        });
        check.start(5);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        loop.exec();
        return done();
    };

    std::optional<Status> opened;
    ctl->setAudioFile(track->path, 70, [&](const Status& s) { opened = s; });
    ASSERT_TRUE(runUntil([&] { return opened.has_value(); }, 10000));
    ASSERT_TRUE(opened->ok()) << opened->error.toStdString();
    EXPECT_EQ(ctl->latency, kLatencyMs);
    ASSERT_TRUE(ctl->player().duration());
    EXPECT_NEAR(double(*ctl->player().duration()), 20e6, 1e3);

    ctl->play();
    ASSERT_TRUE(runUntil([&] { return ctl->playerState() == ProcessingState::completed; }, 40000))
        << "the track did not play to its end";
    pump.stop();

    for (const auto& e : events) {
        SCOPED_TRACE(QString("preset at %1 ms").arg(e.atMs).toStdString());
        const Arrival& a = arrivals[e.gain];
        ASSERT_GE(a.firstPacketMs, 0) << "never reached the amplifier";
        EXPECT_TRUE(a.whole) << "only part of the preset arrived";
        // The amplifier sounds what it is sent the latency later: never before the
        // event plus the latency, and at most 30 ms after it.
        EXPECT_GE(a.firstPacketMs, e.atMs + kLatencyMs);
        EXPECT_LE(a.firstPacketMs, e.atMs + kLatencyMs + 30);
    }
    ctl->dispose();
}
