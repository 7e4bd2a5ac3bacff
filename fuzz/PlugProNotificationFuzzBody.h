#pragma once

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzInputScope.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/communication/PlugProReplyParser.h"
#include "bluetooth/devices/presets/PlugProPreset.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"

// A Dururo Zaza Dez linked to a simulated amplifier. The fuzzer keeps one for the whole
// process (building the program's world takes far longer than one input, and an
// amplifier that has been through odd packets before is a fair place to send more); the
// corpus replay in the tests makes its own.
struct PlugProFuzzRig {
    static constexpr int modelIndex = 1;

    PlugProFuzzRig() : amp(world.addAmpFor(modelIndex)), pro(amp) {
        pro.userIRs[3] = {true, "IR"};
        world.connectAndSettle(6000);
    }
    static PlugProFuzzRig& instance() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        static PlugProFuzzRig rig;
        return rig;
    }

    SimulatedAmpWorld world;
    SimulatedAmp& amp;
    SimulatedPlugProAmp pro;
    // Reads back what the channels write; a payload sets everything the writer writes.
    PlugProPreset reader{nullptr, 0, QString()};
};

// Arbitrary notification packets into the connected model. The first byte picks when
// they come: after the connection, or while the presets are read again after a preset
// reset. The rest is a list of packets, each a length byte and that many bytes,
// delivered 10 ms apart, with the amplifier answering whatever the program asks in
// between. Returns false when an invariant breaks: every channel's chain stays a
// permutation of 1..9 with models in every slot, the payload writer keeps its length,
// reading what it wrote gives the same bytes again, and the connection never counts
// more steps than it has.
inline bool fuzzPlugProNotifications(PlugProFuzzRig& rig, const std::uint8_t* data,
                                     std::size_t size) {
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
    rig.world.clock.advance(500);

    NuxDevice& model = rig.world.model(PlugProFuzzRig::modelIndex);
    if (model.communication().connectionStep() > model.communication().connectionStepCount())
        return false;
    for (const auto& preset : model.presets()) {
        auto* p = dynamic_cast<PlugProPreset*>(preset.get());
        if (!p) return false;
        std::vector<int> chain;
        for (NuxFXID fxid : p->chain()) chain.push_back(fxid.toInt());
        if (!plug_pro_reply::isValidChain(chain)) return false;
        for (int slot = 0; slot < PlugProPreset::chainLength; ++slot)
            if (!p->selectedEffect(slot)) return false;
        const NuxData written = p->createNuxDataFromPreset();
        if (written.size() != 115u) return false;
        rig.reader.setupPresetFromNuxDataArray(NuxData(written.begin() + 2, written.end()));
        if (rig.reader.createNuxDataFromPreset() != written) return false;
    }
    return true;
}
