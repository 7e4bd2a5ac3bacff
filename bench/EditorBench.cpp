// The Editor tab against a connected simulated Dururo Zaza Dez in virtual time.
//
// SliderDrag: one drag of 200 movements on the amplifier's Gain slider and its release;
// "per_step" is the time of one movement, from the mouse event to the control change
// handed to the BLE controller (every third movement and the release send one; the
// others store the value and redraw). Target: under 2 ms per step. Its anchor,
// BareSliderDrag, is the same drag on a slider that nobody listens to.
//
// KnobTurnRebuild: a knob turned on the amplifier, from the received packet to the
// editor shown anew. Target: under 8 ms (half a 60 Hz frame). Its anchor,
// KnobTurnWithoutEditor, is the same packet with no editor on screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "UI/pages/presetEditor/ChannelSelector.h"
#include "UI/pages/presetEditor/EffectEditor.h"
#include "UI/pages/presetEditor/EffectSelector.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/pages/presetEditor/SlidersEditor.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"
#include "utilities/DebugPrint.h"

namespace {

constexpr int kDragSteps = 200;
constexpr int kRoduVod = 1;

void mouse(QWidget* w, QEvent::Type type, QPointF pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Drags back and forth across the middle of the slider so that values keep changing.
void dragOnce(ThickSlider* s) {
    QPointF at(s->width() / 2.0, s->height() / 2.0);
    mouse(s, QEvent::MouseButtonPress, at);
    for (int i = 0; i < kDragSteps; ++i) {
        at.rx() += (i / 20) % 2 == 0 ? 2.0 : -2.0;
        mouse(s, QEvent::MouseMove, at);
    }
    mouse(s, QEvent::MouseButtonRelease, at);
}

struct EditorRig {
    EditorRig() : amp(world.addAmpFor(kRoduVod)), pro(amp) {
        world.connectAndSettle(5000);
        world.clearWritten();
    }
    void showEditor() {
        editor = std::make_unique<PresetEditor>();
        editor->resize(900, 700);
        editor->show();
        QApplication::processEvents();
        NuxDevice& d = world.control().device();
        editor->channelSelector()->effectSelector()->selectSlot(d.amplifierSlotIndex());
    }
    ThickSlider* gain() {
        return editor->channelSelector()->effectSelector()->effectEditor()->slidersEditor()->slider(
            QStringLiteral("Gain"));
    }
    SimulatedAmpWorld world;
    SimulatedAmp& amp;
    SimulatedPlugProAmp pro;
    std::unique_ptr<PresetEditor> editor;
};

void perStep(benchmark::State& state) {
    state.counters["per_step"] =
        benchmark::Counter(double(kDragSteps), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

void SliderDrag(benchmark::State& state) {
    DebugConsole::setEchoToStderr(false);
    EditorRig rig;
    rig.showEditor();
    ThickSlider* s = rig.gain();
    for (auto _ : state) {
        dragOnce(s);
        // Sent packets are written at once; the history keeps one step per drag.
        rig.world.clock.advance(1);
    }
    perStep(state);
    state.counters["sent_per_drag"] =
        double(rig.world.written().size()) / double(state.iterations());
    state.counters["undo_steps"] = double(rig.world.control().changes().historySize());
}
BENCHMARK(SliderDrag)->Unit(benchmark::kMillisecond);

void BareSliderDrag(benchmark::State& state) {
    ThickSlider s;
    s.setRange(0, 100);
    s.setSkipEmitCount(3);
    s.setLabel(QStringLiteral("Gain"));
    s.resize(860, 50);
    s.show();
    QApplication::processEvents();
    for (auto _ : state) dragOnce(&s);
    perStep(state);
}
BENCHMARK(BareSliderDrag)->Unit(benchmark::kMillisecond);

void knobTurns(benchmark::State& state, bool withEditor) {
    DebugConsole::setEchoToStderr(false);
    EditorRig rig;
    if (withEditor) rig.showEditor();
    NuxDevice& d = rig.world.control().device();
    Parameter* gain = nullptr;
    for (Parameter* p : d.currentPreset()->selectedEffect(d.amplifierSlotIndex())->parameters())
        if (p->name() == QLatin1String("Gain")) gain = p;
    int value = 0;
    for (auto _ : state) {
        value = (value + 7) % 100;
        rig.pro.knob(gain->midiCC(), value);
        // The amplifier's reply delay passes; the packet arrives and the editor redraws.
        rig.world.clock.advance(rig.amp.config().replyDelayMs);
    }
    if (withEditor && rig.gain()->value() != gain->value())
        state.SkipWithError("editor out of date");
}

void KnobTurnRebuild(benchmark::State& state) {
    knobTurns(state, true);
}
BENCHMARK(KnobTurnRebuild)->Unit(benchmark::kMicrosecond);

void KnobTurnWithoutEditor(benchmark::State& state) {
    knobTurns(state, false);
}
BENCHMARK(KnobTurnWithoutEditor)->Unit(benchmark::kMicrosecond);

}  // namespace
