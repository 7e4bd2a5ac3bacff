// The jam-track audio layer, each figure beside its anchor in the same run:
// - waveform points of a generated 60-minute file through the decoder, beside GStreamer
//   decoding the same file to the same samples into a fake sink (target: at most 1.1x);
// - processor time of a track playing in real time through the automation engine at its
//   5 ms tick, beside the same track playing in the bare player, the two in turn within
//   each round (target: the engine adds under 0.5 points of one core).
#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <vector>

#include "AudioBenchSupport.h"
#include "BenchStats.h"
#include "audio/AutomationController.h"
#include "audio/GstAudioPlayer.h"
#include "support/EventLoopWait.h"
#include "support/WavFile.h"
#include "utilities/DebugPrint.h"

namespace {

using audio_bench::hourFile;
using audio_bench::LoopWait;

void BM_WaveformDecoderHour(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    // Both sides start with GStreamer loaded, as the anchor does.
    GstAudioPlayer::ensureGstreamer();
    const QString file = hourFile();
    size_t points = 0;
    for (auto _ : state) points = audio_bench::decodeWaveform(file);
    state.counters["points"] = double(points);
}
BENCHMARK(BM_WaveformDecoderHour)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareGstDecodeHour(benchmark::State& state) {
    GstAudioPlayer::ensureGstreamer();
    const QString uri = QUrl::fromLocalFile(hourFile()).toString();
    for (auto _ : state) {
        GstElement* pipeline = gst_pipeline_new("bare");
        GstElement* src = gst_element_factory_make("uridecodebin", nullptr);
        GstElement* conv = gst_element_factory_make("audioconvert", nullptr);
        GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(src, "uri", uri.toUtf8().constData(), nullptr);
        GstCaps* f32 = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE",
                                           "layout", G_TYPE_STRING, "interleaved", nullptr);
        g_object_set(caps, "caps", f32, nullptr);
        gst_caps_unref(f32);
        g_object_set(sink, "sync", FALSE, nullptr);
        gst_bin_add_many(GST_BIN(pipeline), src, conv, caps, sink, nullptr);
        gst_element_link_many(conv, caps, sink, nullptr);
        g_signal_connect(src, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer c) {
                             GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(c), "sink");
                             if (!gst_pad_is_linked(sinkPad)) gst_pad_link(pad, sinkPad);
                             gst_object_unref(sinkPad);
                         }),
                         conv);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* msg = gst_bus_timed_pop_filtered(
            bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (msg) gst_message_unref(msg);
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
}
BENCHMARK(BM_BareGstDecodeHour)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

constexpr double kPlaySeconds = 8.0;

const QString& playFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("play.wav");
        wav::writeSine(p, 440.0, 30.0, 44100, 2, 0.5);
        return p;
    }();
    return path;
}

GstAudioPlayer::Output realTimeSink() {
    GstAudioPlayer::Output out;
    out.kind = GstAudioPlayer::Output::Kind::fakeSink;
    out.sync = true;  // plays at the speed a device would
    return out;
}

// The share of one core the process uses while a started player plays for
// kPlaySeconds of real time; stop() ends it.
template <class Start>
double corePercentWhilePlaying(Start start) {
    auto stop = start();
    QElapsedTimer wall;
    const double cpu0 = processSeconds();
    wall.start();
    LoopWait playing;
    playing.wait(int(kPlaySeconds * 1000));
    const double cpu = processSeconds() - cpu0;
    stop();
    return 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
}

std::function<void()> startBarePlayer() {
    auto player = std::make_shared<GstAudioPlayer>(realTimeSink());
    bool loaded = false;
    player->setSource(playFile(), "bench", [&](const Status&) { loaded = true; });
    spinUntil([&] { return loaded; });
    player->play();
    return [player] { player->dispose(); };
}

// Position reports the automation engine's player made during its last play: each one
// wakes the engine.
int g_automationWakes = 0;

std::function<void()> startAutomation() {
    AudioPlayer::setFactory([]() -> std::unique_ptr<AudioPlayer> {
        return std::make_unique<GstAudioPlayer>(realTimeSink());
    });
    auto track = std::make_shared<JamTrack>("Bench", playFile(), "bench");
    // Events the tick walks past: loop points (looping off) every 100 ms.
    for (int i = 1; i < 300; ++i)
        track->automation.events.push_back(
            std::make_shared<AutomationEvent>(i * 100, AutomationEventType::loop));
    auto ctl = std::make_shared<AutomationController>(track);
    g_automationWakes = 0;
    QObject::connect(&ctl->player(), &AudioPlayer::positionChanged, [] { ++g_automationWakes; });
    bool loaded = false;
    ctl->setAudioFile(track->path, 70, [&](const Status&) { loaded = true; });
    spinUntil([&] { return loaded; });
    ctl->play();
    return [ctl] {
        ctl->dispose();
        AudioPlayer::setFactory(nullptr);
    };
}

// Each round plays the track once in the bare player and once through the automation
// engine, one right after the other and in turn first: the machine's own load moves a
// process's share by a few tenths of a point from one minute to the next, as much as
// the figure measured, and a round's two plays see the same minute.
void BM_PlayingWithAutomation(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    std::vector<double> bare, automation, over, wakes;
    bool bareFirst = true;
    for (auto _ : state) {
        double b = 0, a = 0;
        if (bareFirst) {
            b = corePercentWhilePlaying(startBarePlayer);
            a = corePercentWhilePlaying(startAutomation);
        } else {
            a = corePercentWhilePlaying(startAutomation);
            b = corePercentWhilePlaying(startBarePlayer);
        }
        bareFirst = !bareFirst;
        wakes.push_back(double(g_automationWakes) / kPlaySeconds);
        bare.push_back(b);
        automation.push_back(a);
        over.push_back(a - b);
    }
    state.counters["core_percent"] = bench_stats::median(automation);
    state.counters["bare_core_percent"] = bench_stats::median(bare);
    // Target: under 0.5 points over the bare player.
    state.counters["points_over_bare"] = bench_stats::median(over);
    state.counters["points_over_bare_min"] = *std::min_element(over.begin(), over.end());
    state.counters["points_over_bare_max"] = *std::max_element(over.begin(), over.end());
    // The engine's wakes per second while it plays (a 5 ms tick would be 200).
    state.counters["wakes_per_s"] = bench_stats::median(wakes);
}
BENCHMARK(BM_PlayingWithAutomation)->Unit(benchmark::kSecond)->Iterations(4)->UseRealTime();

}  // namespace
