// The cost of one parameter edit, from Preset::setParameterValue on the current channel
// to the control change handed to the BLE controller, with a simulated amplifier
// connected in virtual time (target: under 20 microseconds per edit).
//
// "queued": the link is busy with a write, as during a slider drag, so every edit ends
// in the write queue, replacing the waiting value of its control.
// "written": every edit goes through the queue to the characteristic write at once.
#include <benchmark/benchmark.h>

#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

// Model index, and whether the edited parameter is scaled by the emulated master volume.
struct Setup {
    int model;
    bool scaled;
};
const Setup kSetups[] = {{0, false}, {0, true}, {1, false}, {5, true}, {6, false}};

Parameter* ampParameter(NuxDevice& d, bool scaled) {
    for (Parameter* p : d.currentPreset()->selectedEffect(d.amplifierSlotIndex())->parameters())
        if (p->scaledByMasterVolume() == scaled) return p;
    return nullptr;
}

void runEdits(benchmark::State& state, bool holdLink) {
    DebugConsole::setEchoToStderr(false);
    const Setup setup = kSetups[state.range(0)];
    SimulatedAmpWorld world;
    world.addAmpFor(setup.model);
    world.connectAndSettle(5000);
    NuxDevice& device = world.model(setup.model);
    state.SetLabel(device.productNameShort().toStdString() + (setup.scaled ? " (scaled)" : ""));
    if (device.masterVolumeEmulated()) world.control().setMasterVolume(70.0);
    Parameter* parameter = ampParameter(device, setup.scaled);
    if (!parameter) {
        state.SkipWithError("no such parameter");
        return;
    }
    Preset& preset = *device.currentPreset();
    world.clearWritten();
    if (holdLink) {
        world.ble->holdWrites(true);
        world.control().sendBLEData(NuxDeviceControl::createCCMessage(127 - 1, 0));  // in flight
    }
    double value = 0;
    for (auto _ : state) {
        preset.setParameterValue(parameter, value);
        value = value >= 100 ? 0 : value + 1;
    }
    state.counters["queued"] = BLEMidiHandler::instance().bleController().queuedPacketCount();
    state.counters["written"] = double(world.ble->writes().size());
    world.ble->holdWrites(false);
    while (world.ble->heldWriteCount() > 0) world.ble->releaseHeldWrite();
}

void BM_ParameterEditQueued(benchmark::State& state) {
    runEdits(state, true);
}
void BM_ParameterEditWritten(benchmark::State& state) {
    runEdits(state, false);
}

}  // namespace

BENCHMARK(BM_ParameterEditQueued)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParameterEditWritten)
    ->DenseRange(0, 4)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);
