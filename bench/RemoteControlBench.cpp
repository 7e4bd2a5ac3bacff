// The cost of a foot-controller press, from the BLE-MIDI notification of the foot
// controller to the packets handed to the BLE controller for the amplifier, with a
// simulated Dururo Zaza Dez and foot controller connected in virtual time (target: under
// 50 microseconds per press). Each runs beside its anchor, the same change made the way
// the editor makes it, so the ratio is what decoding, matching and the hotkey add.
//
// Channel: "Next Channel" on a button (CC 20 = 127); anchor: setSelectedChannel.
// Parameter: the amplifier gain on a knob (CC 21); anchor: Preset::setParameterValue.
#include <benchmark/benchmark.h>

#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "midi/controllers/MidiControllerManager.h"
#include "platform/PresetsStorage.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

constexpr int kModel = 1;
const QString kFootId = QStringLiteral("fc:00:00:00:00:01");

QByteArray cc(int number, int value) {
    QByteArray p;
    for (int b : {0x80, 0x80, 0xB0, number, value}) p.append(char(b));
    return p;
}

Parameter* gainOf(NuxDevice& device) {
    Preset& preset = *device.currentPreset();
    for (int s = 0; s < device.effectsChainLength(); ++s)
        if (Processor* e = preset.selectedEffect(s))
            for (Parameter* p : e->parameters())
                if (p->handle() && p->handle()->id == ControllerHandleId::ampGain) return p;
    return nullptr;
}

// A connected amplifier and foot controller with two hotkeys.
struct Rig {
    Rig() {
        DebugConsole::setEchoToStderr(false);
        PresetsStorage::resetForTests();
        MidiControllerManager::resetForTests();
        world.addAmpFor(kModel);
        BLEScanResult hit;
        hit.device = BLEDevice{kFootId, QStringLiteral("FootCtrl")};
        hit.serviceUuids = {ble_midi::kServiceUuid};
        world.ble->advertise(hit);
        auto& manager = MidiControllerManager::instance();
        world.connectAndSettle(6000);
        for (const auto& c : manager.controllers())
            if (c->type() == ControllerType::MidiBle) foot = c;
        if (!foot) return;
        foot->connect({});
        world.clock.advance(100);
        foot->assignHotkey(HotkeyControl::NextChannel, 0, 0xB0147F, QStringLiteral("CC 14 7f"),
                           false);
        foot->assignHotkey(HotkeyControl::ParameterSet, int(ControllerHandleId::ampGain), 0xB01500,
                           QStringLiteral("CC 15 00"), false);
        world.clearWritten();
    }
    ~Rig() {
        MidiControllerManager::resetForTests();
        PresetsStorage::resetForTests();
    }
    bool ready(benchmark::State& state) {
        if (foot && foot->connected()) return true;
        state.SkipWithError("foot controller not connected");
        return false;
    }
    void report(benchmark::State& state) {
        state.counters["writes/press"] =
            benchmark::Counter(double(world.ble->writes().size()) / double(state.iterations()));
    }

    SimulatedAmpWorld world;
    std::shared_ptr<MidiController> foot;
};

void BM_FootControllerChannelChange(benchmark::State& state) {
    Rig rig;
    if (!rig.ready(state)) return;
    const QByteArray press = cc(20, 127);
    for (auto _ : state) rig.world.ble->notify(kFootId, press);
    rig.report(state);
}

void BM_AnchorChannelChange(benchmark::State& state) {
    Rig rig;
    if (!rig.ready(state)) return;
    NuxDevice& device = rig.world.model(kModel);
    for (auto _ : state)
        device.setSelectedChannel((device.selectedChannel() + 1) % device.channelCount(), true,
                                  true, false);
    rig.report(state);
}

void BM_FootControllerParameterChange(benchmark::State& state) {
    Rig rig;
    if (!rig.ready(state)) return;
    QByteArray turns[128];
    for (int v = 0; v < 128; ++v) turns[v] = cc(21, v);
    int v = 0;
    for (auto _ : state) {
        rig.world.ble->notify(kFootId, turns[v]);
        v = (v + 1) & 127;
    }
    rig.report(state);
}

void BM_AnchorParameterChange(benchmark::State& state) {
    Rig rig;
    if (!rig.ready(state)) return;
    NuxDevice& device = rig.world.model(kModel);
    Parameter* gain = gainOf(device);
    if (!gain) {
        state.SkipWithError("no gain");
        return;
    }
    Preset& preset = *device.currentPreset();
    int v = 0;
    for (auto _ : state) {
        preset.setParameterValue(gain, v / 127.0 * 100.0);
        v = (v + 1) & 127;
    }
    rig.report(state);
}

}  // namespace

BENCHMARK(BM_FootControllerChannelChange)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnchorChannelChange)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FootControllerParameterChange)->Iterations(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnchorParameterChange)->Iterations(50000)->Unit(benchmark::kMicrosecond);
