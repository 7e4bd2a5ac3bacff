#pragma once

#include <QCoreApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzInputScope.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "midi/controllers/ControllerMessage.h"
#include "midi/controllers/MidiControllerManager.h"
#include "support/SimulatedAmpWorld.h"

// A Voviva Dovir (drums, looper, tuner) linked to a simulated amplifier, with a BLE-MIDI
// foot controller connected through the controller manager, and every one of the 36
// actions bound on the foot controller (buttons on CC n = 127, value hotkeys on CC n)
// and on the keyboard (buttons on the keys from A on). The fuzzer keeps one rig for the
// process; the corpus replay in the tests makes its own.
struct ControllerFuzzRig {
    static constexpr int modelIndex = 2;
    static constexpr std::uint32_t firstKey = 0x00070004;
    inline static const QString footId = QStringLiteral("fc:00:00:00:00:01");

    ControllerFuzzRig() : amp(world.addAmpFor(modelIndex)) {
        BLEScanResult hit;
        hit.device = BLEDevice{footId, QStringLiteral("FootCtrl")};
        hit.serviceUuids = {ble_midi::kServiceUuid};
        world.ble->advertise(hit);
        MidiControllerManager::resetForTests();
        auto& manager = MidiControllerManager::instance();
        world.connectAndSettle(6000);
        for (const auto& c : manager.controllers())
            if (c->type() == ControllerType::MidiBle) foot = c;
        if (!foot) return;
        foot->connect({});
        world.clock.advance(100);
        for (int i = 0; i < kHotkeyControlCount; ++i) {
            const auto control = HotkeyControl(i);
            const int index = targetOf(control);
            const bool slider = HotkeyLabel::sliderMode(control);
            foot->assignHotkey(control, index, 0xB00000 | i << 8 | (slider ? 0 : 0x7F),
                               QStringLiteral("CC"), i % 3 == 0);
            if (!slider)
                manager.hidController()->assignHotkey(control, index, firstKey + std::uint32_t(i),
                                                      QStringLiteral("K"), false);
        }
    }
    ~ControllerFuzzRig() { MidiControllerManager::resetForTests(); }

    static int targetOf(HotkeyControl control) {
        switch (control) {
            case HotkeyControl::ChannelByIndex:
                return 3;
            case HotkeyControl::EffectSlotEnable:
                return int(ControllerHandleId::delayOn);
            case HotkeyControl::EffectSlotDisable:
                return int(ControllerHandleId::reverbOff);
            case HotkeyControl::EffectSlotToggle:
                return int(ControllerHandleId::modToggle);
            case HotkeyControl::EffectDecrement:
                return int(ControllerHandleId::ampPrev);
            case HotkeyControl::EffectIncrement:
                return int(ControllerHandleId::delayNext);
            case HotkeyControl::ParameterSet:
                return int(ControllerHandleId::ampGain);
            case HotkeyControl::DelayTapTempo:
                return int(ControllerHandleId::delayTime);
            default:
                return 0;
        }
    }

    static ControllerFuzzRig& instance() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        static ControllerFuzzRig rig;
        return rig;
    }

    SimulatedAmpWorld world;
    SimulatedAmp& amp;
    std::shared_ptr<MidiController> foot;
};

// Checks the decoder on one notification: the codes do not depend on learn mode, a
// value is a 7-bit number, and a BLE-MIDI message fits in the status and two data bytes.
inline bool decodesSoundly(const QByteArray& packet) {
    const auto learning = ControllerMessage::decode(packet, true);
    const auto playing = ControllerMessage::decode(packet, false);
    if (learning.size() != playing.size()) return false;
    for (size_t i = 0; i < learning.size(); ++i) {
        const ControllerMessage& m = learning[i];
        if (m.code != playing[i].code || m.value != playing[i].value) return false;
        if (m.value && (*m.value < 0 || *m.value > 127)) return false;
        if (m.code <= 0 || m.code > 0xFFFFFF) return false;
    }
    return true;
}

// Arbitrary input from the foot controller and the keyboard. The first byte: bit 0 sets
// learn mode for the whole input. Then a list of inputs: a byte with the top bit set is a
// key whose usage is the next four bytes; any other byte n is a notification of the next
// n & 0x3F bytes. Inputs come (byte >> 6) * 300 ms apart, so taps both continue and
// restart their series. Returns false when an invariant breaks: in learn mode nothing
// reaches the amplifier; otherwise the channel, the drum settings, the master volume
// and every parameter of the channel stay in their ranges.
inline bool fuzzControllerInput(ControllerFuzzRig& rig, const std::uint8_t* data,
                                std::size_t size) {
    const FuzzInputScope scope([&rig] { rig.world.clearWritten(); });
    if (!rig.foot) return false;
    auto& manager = MidiControllerManager::instance();
    const bool learn = size > 0 && (data[0] & 1);
    int captured = 0;
    if (learn)
        manager.setOnDataOverride([&captured](MidiController&, qint64, std::optional<int>,
                                              const QString&) { ++captured; });
    rig.world.clock.runDue();
    rig.world.clearWritten();

    bool sound = true;
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t tag = data[at++];
        if (tag & 0x80) {
            std::uint32_t usage = 0;
            for (int i = 0; i < 4 && at < size; ++i) usage = usage << 8 | data[at++];
            manager.onHIDData(usage, QStringLiteral("K"));
        } else {
            const std::size_t end = std::min(size, at + (tag & 0x3F));
            const QByteArray packet(reinterpret_cast<const char*>(data + at),
                                    static_cast<qsizetype>(end - at));
            sound = sound && decodesSoundly(packet);
            rig.world.ble->notify(ControllerFuzzRig::footId, packet);
            at = end;
        }
        rig.world.clock.advance(qint64(tag >> 6 & 1) * 300 + 1);
    }
    rig.world.clock.advance(200);
    manager.cancelOnDataOverride();
    if (learn) sound = sound && rig.world.written().empty();

    NuxDevice& model = rig.world.control().device();
    if (model.selectedChannel() < 0 || model.selectedChannel() >= model.channelCount())
        return false;
    if (model.drumsTempo() < 40 || model.drumsTempo() > model.drumsMaxTempo()) return false;
    if (!(model.drumsVolume() >= 0 && model.drumsVolume() <= 100)) return false;
    if (!std::isfinite(rig.world.control().masterVolume())) return false;
    if (Preset* preset = model.currentPreset()) {
        for (int slot = 0; slot < model.effectsChainLength(); ++slot) {
            const Processor* effect = preset->selectedEffect(slot);
            if (!effect) continue;
            for (const Parameter* p : effect->parameters()) {
                const ValueFormatter* f = p->formatter();
                if (!std::isfinite(p->value())) return false;
                if (f && !f->isSwitch() && (p->value() < f->min() || p->value() > f->max()))
                    return false;
            }
        }
    }
    return sound;
}
