// The song editor opened on a generated 60-minute track, from the page's construction
// until the whole waveform is decoded and drawn (SongEditorOpenHour), beside the bare
// waveform decoder on the same file (SongEditorDecoderAnchor). Target: the editor adds
// under 100 ms to the decoder's time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "AudioBenchSupport.h"
#include "UI/pages/jamTracks/AudioEditor.h"
#include "audio/GstAudioPlayer.h"
#include "audio/SourceResolver.h"
#include "audio/WaveformData.h"
#include "audio/widgets/PaintedWaveform.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "support/ScriptedBLEController.h"
#include "utilities/DebugPrint.h"

namespace {

using audio_bench::hourFile;
using Wait = audio_bench::LoopWait;

void BM_SongEditorDecoderAnchor(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    const QString file = hourFile();
    for (auto _ : state) benchmark::DoNotOptimize(audio_bench::decodeWaveform(file));
}
BENCHMARK(BM_SongEditorDecoderAnchor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SongEditorOpenHour(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    const QString file = hourFile();
    QTemporaryDir data;
    PlatformUtils::setAppDataDirectoryForTests(data.path());
    SharedPrefs::resetForTests();
    BLEMidiHandler::resetInstance(std::make_unique<ScriptedBLEController>());
    NuxDeviceControl::resetForTests();
    NuxDeviceControl::instance();
    SourceResolver::resetForTests();
    // The editor's own player plays into nothing, as it would beside a silent device.
    AudioPlayer::setFactory([]() -> std::unique_ptr<AudioPlayer> {
        GstAudioPlayer::Output out;
        out.kind = GstAudioPlayer::Output::Kind::fakeSink;
        return std::make_unique<GstAudioPlayer>(out);
    });
    QWidget window;
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    auto track = std::make_shared<JamTrack>("Hour", file, "bench-hour");
    size_t points = 0;
    for (auto _ : state) {
        auto* editor = new AudioEditor(track);
        Wait decoded;
        QObject::connect(editor, &AudioEditor::waveformDone, [&] { decoded.done(); });
        WindowPage::open(&window, editor);
        decoded.wait(600000);
        // Drawn: the bands paint the finished outlines once.
        editor->waveform()->grab();
        state.PauseTiming();
        points = editor->waveformData() ? size_t(editor->waveformData()->length()) : 0;
        editor->closePage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["points"] = double(points);
    AudioPlayer::setFactory(nullptr);
    NuxDeviceControl::resetForTests();
    BLEMidiHandler::resetInstance(nullptr);
    SharedPrefs::resetForTests();
    PlatformUtils::clearAppDataDirectoryOverride();
}
BENCHMARK(BM_SongEditorOpenHour)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
