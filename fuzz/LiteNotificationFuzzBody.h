#pragma once

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzInputScope.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/SimulatedAmpWorld.h"

// A model of the Lite family or a MkII model linked to a simulated amplifier. A fuzzer
// keeps one for the whole process (building the program's world takes far longer than
// one input); the corpus replay in the tests makes its own.
struct LiteFuzzRig {
    // The model each target drives: the Voveri Dedu ZU for the Lite kind, the Radozi
    // 8VE ZeVU (with its own looper and tuner record) for the MkII kind.
    static constexpr int liteIndex = 5;
    static constexpr int mk2Index = 7;

    explicit LiteFuzzRig(int modelIndex)
        : modelIndex(modelIndex),
          amp(world.addAmpFor(modelIndex)),
          reader(world.model(modelIndex).getCustomPreset(0)) {
        world.connectAndSettle(6000);
    }
    static LiteFuzzRig& instance(int modelIndex) {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        static LiteFuzzRig rig(modelIndex);
        return rig;
    }

    int modelIndex;
    SimulatedAmpWorld world;
    SimulatedAmp& amp;
    // Reads back what each preset writes. One for the whole run: a MkII preset holds
    // every model of every slot, and building one took a third of each input's time.
    std::unique_ptr<Preset> reader;
};

// Arbitrary notification packets into the connected model. The first byte picks when
// they come: after the connection, or while the presets are read again after a preset
// reset. The rest is a
// list of packets, each a length byte and that many bytes, delivered 10 ms apart, with
// the amplifier answering whatever the program asks in between. Returns false when an
// invariant breaks: every slot of every channel has a selected model, the payload writer
// keeps its length, reading what it wrote gives the same bytes again, and neither the
// connection steps nor the presets read ever count past their totals.
inline bool fuzzLiteNotifications(LiteFuzzRig& rig, const std::uint8_t* data, std::size_t size) {
    const FuzzInputScope scope([&rig] { rig.world.clearWritten(); });
    if (size > 0 && (data[0] & 3) == 1) {
        rig.world.control().resetNuxPresets();
        rig.world.clock.advance(6000 + data[0] % 40);
    }

    const QString id = rig.amp.config().deviceId;
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = data[at++];
        const std::size_t end = std::min(size, at + length);
        rig.world.ble->notify(id, QByteArray(reinterpret_cast<const char*>(data + at),
                                             static_cast<qsizetype>(end - at)));
        rig.world.clock.advance(10);
        at = end;
    }
    rig.world.clock.advance(1000);

    NuxDevice& model = rig.world.model(rig.modelIndex);
    DeviceCommunication& comm = model.communication();
    if (comm.connectionStep() > comm.connectionStepCount()) return false;
    if (comm.presetsReceived() > model.channelCount()) return false;
    for (const auto& preset : model.presets()) {
        for (int slot = 0; slot < model.effectsChainLength(); ++slot)
            if (!preset->selectedEffect(slot)) return false;
        const NuxData written = preset->createNuxDataFromPreset();
        if (written.size() != size_t(preset->qrDataLength()) + 2) return false;
        rig.reader->setupPresetFromNuxDataArray(NuxData(written.begin() + 2, written.end()));
        if (rig.reader->createNuxDataFromPreset() != written) return false;
    }
    return true;
}
