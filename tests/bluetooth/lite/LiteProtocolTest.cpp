#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/communication/LiteCommunication.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedLiteAmp.h"
#include "utilities/DebugPrint.h"

// The Voveri Dedu ZU, Roduvi 8DU and Zoreva 20/40 ZO against the simulated amplifier.
namespace {

using State = DeviceConnectionState;

struct LiteModel {
    Model index;
    const char* name;
    int productVID;
    int channels;
    int channelCC;
    int levelCC;  // the amplifier's master-volume-scaled level
    SimulatedLiteAmp::Family family;
};
const LiteModel kModels[] = {
    {Lite, "Lite BT", 0x40, 3, 75, 15, SimulatedLiteAmp::Family::Lite},
    {M8BT, "8BT", 0x30, 3, 75, 15, SimulatedLiteAmp::Family::M8BT},
    {M2040, "20/40 BT", 0x30, 8, 78, 81, SimulatedLiteAmp::Family::M2040},
};

std::string joined(const QStringList& texts) {
    return texts.join(QStringLiteral(", ")).toStdString();
}

// A payload per channel that differs from the defaults in every slot, made by the
// model's own preset kind.
NuxData channelPayload(NuxDevice& model, int channel) {
    auto preset = model.getCustomPreset(channel);
    for (int slot = 0; slot < model.effectsChainLength(); ++slot) {
        const auto& effects = preset->getEffectsForSlot(slot);
        const int pick = (channel + slot) % int(effects.size());
        preset->setSelectedEffectForSlot(slot, pick, false);
        preset->setSlotEnabled(slot, (channel + slot) % 2 == 0, false);
        int v = 7 * (channel + 1) + slot;
        for (Parameter* p : effects[size_t(pick)]->parameters())
            preset->setParameterValue(p, (v += 9) % 101, false);
    }
    NuxData data = preset->createNuxDataFromPreset();
    data.erase(data.begin(), data.begin() + 2);
    return data;
}

struct Connected {
    explicit Connected(const LiteModel& m)
        : model(world.model(m.index)), amp(world.addAmpFor(m.index)), device(amp, m.family) {
        for (int ch = 0; ch < model.channelCount(); ++ch) {
            original.push_back(channelPayload(model, ch));
            amp.setPayload(ch, original.back());
        }
        world.connectAndSettle(3000);
        world.ble->clearRecords();
    }
    // What was written since the records were last cleared, readable.
    std::string written() const { return joined(packetTexts(world.written())); }
    QStringList writtenList() const { return packetTexts(world.written()); }
    Preset& current() { return *model.currentPreset(); }
    Parameter* param(int slot, const char* key) {
        for (Parameter* p : current().selectedEffect(slot)->parameters())
            if (p->key() == QLatin1String(key)) return p;
        return nullptr;
    }

    SimulatedAmpWorld world;
    NuxDevice& model;
    SimulatedAmp& amp;
    SimulatedLiteAmp device;
    // The channels as the amplifier held them when connecting. Edits sent since then
    // reach it as 7-bit values, which can come back one payload step off.
    std::vector<NuxData> original;
};

// The messages a whole channel preset sends, slot by slot, from the preset itself.
QStringList fullPresetTexts(NuxDevice& model, double masterVolume) {
    Preset& p = *model.currentPreset();
    QStringList out;
    for (int slot = 0; slot < model.effectsChainLength(); ++slot) {
        const Processor* e = p.selectedEffect(slot);
        if (e->midiCCSelectionValue() >= 0 && p.getEffectsForSlot(slot).size() > 1)
            out << QStringLiteral("CC %1=%2").arg(e->midiCCSelectionValue()).arg(e->nuxIndex());
        for (const Parameter* prm : e->parameters())
            out << QStringLiteral("CC %1=%2")
                       .arg(prm->midiCC())
                       .arg(prm->scaledByMasterVolume() ? prm->masterVolMidiValue(masterVolume)
                                                        : prm->midiValue());
        if (p.slotSwitchable(slot))
            out << QStringLiteral("CC %1=%2")
                       .arg(e->midiCCEnableValue())
                       .arg(p.slotEnabled(slot) ? 127 : 0);
    }
    return out;
}

}  // namespace

// The whole connection, packet by packet and in virtual time: one preset request per
// channel 80 ms apart and nothing else (a level derived from a preset not read yet would
// make the amplifier dip), then, when the last channel is read, channel 0 sent back whole,
// its level among its values and not again after them.
TEST(LiteProtocol, TheConnectionSequencePacketByPacket) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        SimulatedAmpWorld world;
        NuxDevice& model = world.model(m.index);
        SimulatedAmp& amp = world.addAmpFor(m.index);
        for (int ch = 0; ch < m.channels; ++ch) amp.setPayload(ch, channelPayload(model, ch));
        QSignalSpy states(&world.control(), &NuxDeviceControl::connectStatus);
        world.connectAndSettle(3000);

        const auto writes = world.ble->writes();
        std::vector<ScriptedBLEController::Write> requests;
        for (const auto& w : writes)
            if (packetText(w.bytes).startsWith('L')) requests.push_back(w);
        ASSERT_EQ(int(requests.size()), m.channels);
        for (int i = 0; i < m.channels; ++i) {
            EXPECT_EQ(requests[size_t(i)].startedMs, 1000 + 80 * i) << i;
            EXPECT_EQ(requests[size_t(i)].bytes,
                      SimulatedAmp::packet({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, m.productVID, 0x00,
                                            0x70, 6, i, 0x80, 0xF7}))
                << i;
        }
        // Complete at once, but no level goes out until the presets are read.
        QStringList before;
        for (const auto& w : writes)
            if (w.startedMs <= 1000 + 80 * (m.channels - 1)) before << packetText(w.bytes);
        EXPECT_EQ(before.size(), m.channels) << joined(before);
        for (const QString& text : before) EXPECT_TRUE(text.startsWith('L')) << text.toStdString();
        ASSERT_EQ(states.count(), 3);
        EXPECT_EQ(states.at(1).at(0).value<State>(), State::connectionComplete);
        EXPECT_EQ(states.at(2).at(0).value<State>(), State::presetsLoaded);

        // After the last request: channel 0 whole, its level scaled by the master volume.
        QStringList after;
        for (const auto& w : writes)
            if (w.startedMs > 1000 + 80 * (m.channels - 1)) after << packetText(w.bytes);
        const QStringList expected = fullPresetTexts(model, 100);
        const Parameter* level = model.currentPreset()->selectedEffect(1)->parameters()[1];
        if (m.index == M8BT) level = model.currentPreset()->selectedEffect(1)->parameters()[2];
        ASSERT_TRUE(level->scaledByMasterVolume());
        EXPECT_TRUE(expected.contains(
            QStringLiteral("CC %1=%2").arg(m.levelCC).arg(level->masterVolMidiValue(100))));
        EXPECT_EQ(joined(after), joined(expected));
        EXPECT_EQ(model.selectedChannel(), 0);
    }
}

TEST(LiteProtocol, EveryChannelIsLoadedAsTheAmplifierHoldsIt) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        Connected c(m);
        ASSERT_TRUE(c.model.presetsReady());
        for (int ch = 0; ch < m.channels; ++ch) {
            NuxData got = c.model.getPreset(ch)->createNuxDataFromPreset();
            got.erase(got.begin(), got.begin() + 2);
            got.resize(36);  // the amplifier sends 36 of the 40 bytes
            NuxData held = c.original[size_t(ch)];
            held.resize(36);
            EXPECT_EQ(got, held) << ch;
        }
    }
}

TEST(LiteProtocol, EditsBecomeTheirControlChanges) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        Connected c(m);
        Preset& p = c.current();

        // A parameter, and the master-volume-scaled level at half volume.
        p.setParameterValue(p.selectedEffect(2)->parameters()[0], 50);
        c.world.control().setMasterVolume(50);
        c.world.clock.advance(100);
        c.world.ble->clearRecords();
        p.setParameterValue(c.param(1, "level"), 80);
        c.world.clock.advance(100);
        EXPECT_EQ(c.written(), QStringLiteral("CC %1=50").arg(m.levelCC).toStdString())
            << "80 % at half volume";

        // Choosing an effect sends the choice, its parameters and the slot state.
        c.world.ble->clearRecords();
        p.setSelectedEffectForSlot(2, 1, true);
        c.world.clock.advance(100);
        const Processor* chorus = p.selectedEffect(2);
        QStringList expected{QStringLiteral("CC 58=1")};
        for (const Parameter* prm : chorus->parameters())
            expected << QStringLiteral("CC %1=%2").arg(prm->midiCC()).arg(prm->midiValue());
        expected << QStringLiteral("CC 56=%1").arg(p.slotEnabled(2) ? 127 : 0);
        EXPECT_EQ(c.written(), joined(expected));

        // Switching the gate; the amplifier slot cannot be switched.
        c.world.ble->clearRecords();
        p.setSlotEnabled(0, false, true);
        p.setSlotEnabled(1, false, true);
        c.world.clock.advance(100);
        EXPECT_EQ(c.written(), "CC 22=0");
    }
}

TEST(LiteProtocol, TheLiteAmbienceSlotSendsItsOwnNumbers) {
    Connected c(kModels[0]);
    Preset& p = c.current();
    p.setSlotEnabled(3, false, true);
    c.world.clock.advance(100);
    EXPECT_EQ(c.written(), "CC 57=0");
    c.world.ble->clearRecords();
    p.setSelectedEffectForSlot(3, 5, true);  // Hall, number 11
    c.world.clock.advance(100);
    const auto& hall = p.selectedEffect(3)->parameters();
    EXPECT_EQ(c.written(),
              joined({"CC 61=11", QStringLiteral("CC 86=%1").arg(hall[0]->midiValue()),
                      QStringLiteral("CC 87=%1").arg(hall[1]->midiValue()), "CC 57=0"}));
}

// Knob turns on the amplifier update the current channel and are never echoed.
TEST(LiteProtocol, KnobTurnsOnTheAmplifier) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        Connected c(m);
        Preset& p = c.current();
        QSignalSpy changed(&c.model, &NuxDevice::modelChanged);

        c.device.knob(c.param(1, "gain")->midiCC(), 127);
        c.device.knob(56, 0);  // modulation off
        c.device.knob(58, 2);  // Tremolo
        c.world.clock.advance(50);
        EXPECT_DOUBLE_EQ(c.param(1, "gain")->value(), 100.0);
        EXPECT_FALSE(p.slotEnabled(2));
        EXPECT_EQ(p.selectedEffect(2)->name(), "Tremolo");
        c.device.knob(56, 127);
        c.world.clock.advance(50);
        EXPECT_TRUE(p.slotEnabled(2));
        EXPECT_EQ(changed.count(), 4);
        // Both sides now hold the same channel.
        NuxData mine = p.createNuxDataFromPreset();
        for (int cc : {c.param(1, "gain")->midiCC(), 56, 58}) {
            const int byte = c.device.targetOf(cc)->byte;
            EXPECT_EQ(mine[size_t(2 + byte)], c.amp.payload(0)[size_t(byte)]) << cc;
        }

        // The level is taken as received, not divided by the master volume.
        c.world.control().setMasterVolume(50);
        c.world.clock.advance(50);
        c.world.ble->clearRecords();
        c.amp.turnKnob(m.levelCC, 127);
        c.world.clock.advance(50);
        EXPECT_DOUBLE_EQ(c.param(1, "level")->value(), 100.0);
        EXPECT_TRUE(c.written().empty()) << "nothing is echoed";
    }
}

TEST(LiteProtocol, ChannelChangesBothWays) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        Connected c(m);
        c.model.setSelectedChannel(2, true, true, false);
        c.world.clock.advance(50);
        ASSERT_FALSE(c.written().empty());
        EXPECT_EQ(c.writtenList().front(), QStringLiteral("CC %1=2").arg(m.channelCC));
        EXPECT_EQ(c.amp.currentChannel(), 2);

        // The amplifier's own switch: the preset is rebuilt from its dump and the level
        // of the new channel goes back out.
        c.current().setParameterValue(c.param(1, "gain"), 1, false);
        c.world.ble->clearRecords();
        c.amp.changeChannel(1);
        c.world.clock.advance(50);
        EXPECT_EQ(c.model.selectedChannel(), 1);
        NuxData got = c.current().createNuxDataFromPreset();
        got.erase(got.begin(), got.begin() + 2);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + 36, c.original[1].begin()));
        for (const QString& t : c.writtenList())
            EXPECT_TRUE(t.startsWith(QStringLiteral("CC %1=").arg(m.levelCC))) << t.toStdString();
        EXPECT_FALSE(c.written().empty());
    }
}

TEST(LiteProtocol, DrumMessagesBothWays) {
    const std::pair<const LiteModel*, int> styleCounts[] = {
        {&kModels[0], 10}, {&kModels[1], 10}, {&kModels[2], 17}};
    for (const auto& [m, styles] : styleCounts) {
        SCOPED_TRACE(m->name);
        Connected c(*m);
        EXPECT_EQ(c.model.getDrumStylesCount(), styles);
        c.model.setDrumsEnabled(true);
        c.model.setDrumsStyle(3);
        c.model.setDrumsLevel(50, true);  // unchanged: nothing is sent
        c.model.setDrumsLevel(70, true);
        c.model.setDrumsTempo(120, true);  // unchanged
        c.model.setDrumsTempo(130, true);
        c.model.setDrumsTempo(30, true);  // clamped to 40
        c.world.clock.advance(100);
        EXPECT_EQ(c.written(),
                  "CC 122=127, CC 123=3, CC 125=88, CC 98=6, CC 99=38, CC 6=57, CC 38=76, "
                  "CC 98=6, CC 99=38, CC 6=0, CC 38=0");
        EXPECT_DOUBLE_EQ(c.model.drumsTempo(), 40.0);
        EXPECT_TRUE(c.device.drumsOn);
        EXPECT_EQ(c.device.drumStyle, 3);
        EXPECT_EQ(c.device.drumLevel, 88);
        EXPECT_EQ(c.device.drumTempoValue, 0);

        c.world.ble->clearRecords();
        c.amp.turnKnob(122, 0);
        c.amp.turnKnob(123, 7);
        c.world.clock.advance(50);
        EXPECT_FALSE(c.model.drumsEnabled());
        EXPECT_EQ(c.model.selectedDrumStyle(), 7);
        EXPECT_TRUE(c.written().empty());
    }
}

// A drag stores its skipped movements unsent; when it ends on the last of them, the same
// value sent once more is what the amplifier still lacks, and it goes out (once).
TEST(LiteProtocol, ADrumValueStoredUnsentGoesOutWhenSentUnchanged) {
    Connected c(kModels[0]);
    c.model.setDrumsLevel(60, false);
    c.model.setDrumsTempo(100, false);
    c.world.clock.advance(100);
    EXPECT_TRUE(c.written().empty());
    c.model.setDrumsLevel(60, true);
    c.model.setDrumsLevel(60, true);  // now sent: a repeat
    c.model.setDrumsTempo(100, true);
    c.model.setDrumsTempo(100, true);
    c.world.clock.advance(100);
    EXPECT_EQ(c.written(), "CC 125=76, CC 98=6, CC 99=38, CC 6=38, CC 38=51");
    EXPECT_EQ(c.device.drumLevel, 76);
}

// The amplifier stores what it plays: the save raises the level to full for the store,
// then the user's master volume applies again.
TEST(LiteProtocol, AStoredChannelKeepsTheUnscaledLevel) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        Connected c(m);
        c.world.control().setMasterVolume(60);
        c.current().setParameterValue(c.param(1, "level"), 80);
        c.world.clock.advance(50);
        const int byte = c.device.targetOf(m.levelCC)->byte;
        EXPECT_EQ(c.amp.payload(0)[size_t(byte)], 47) << "60 % of 80 % while playing";
        c.world.ble->clearRecords();

        c.model.saveNuxPreset();
        c.world.clock.advance(500);
        EXPECT_EQ(c.amp.stores(), 1);
        EXPECT_EQ(c.amp.payload(0)[size_t(byte)], 47) << "playing at the user's level again";
        const QStringList sent = c.writtenList();
        ASSERT_GE(sent.size(), 4);
        EXPECT_EQ(sent[0], QStringLiteral("CC %1=101").arg(m.levelCC));
        EXPECT_EQ(sent[1], "CC 127=126");
        // Read back before the user's level goes out again.
        EXPECT_EQ(sent[2], "L6 [0]");
        EXPECT_EQ(sent[3], QStringLiteral("CC %1=60").arg(m.levelCC));
        EXPECT_DOUBLE_EQ(c.param(1, "level")->value(), 80.0) << "read back from the amplifier";
        EXPECT_DOUBLE_EQ(c.world.control().masterVolume(), 60.0);
    }
}

TEST(LiteProtocol, ADumpAfterLoadingOnlyUpdatesItsChannel) {
    Connected c(kModels[2]);
    QSignalSpy redraws(&c.world.control(), &NuxDeviceControl::changed);
    QSignalSpy states(&c.world.control(), &NuxDeviceControl::connectStatus);
    c.amp.setPayload(5, channelPayload(c.model, 1));
    c.amp.sendPreset(5);
    c.world.clock.advance(50);
    EXPECT_TRUE(c.written().empty()) << "nothing is requested";
    EXPECT_GE(redraws.count(), 1);
    EXPECT_EQ(states.count(), 0);
    NuxData got = c.model.getPreset(5)->createNuxDataFromPreset();
    EXPECT_TRUE(std::equal(got.begin() + 2, got.begin() + 38, c.amp.payload(5).begin()));
}

// Decision: after a reset every channel is read again, one after the other, so the
// connecting dialog sees the presets loaded as after connecting.
TEST(LiteProtocol, APresetResetReadsEveryChannelAgain) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        Connected c(m);
        c.amp.setPayload(1, channelPayload(c.model, 2));  // the factory content after the reset
        c.model.setSelectedChannel(1, true, true, false);
        c.world.clock.advance(50);
        QSignalSpy states(&c.world.control(), &NuxDeviceControl::connectStatus);
        c.world.ble->clearRecords();
        const qint64 start = c.world.clock.nowMs();

        c.model.resetNuxPresets();
        c.world.clock.advance(7000);
        const auto writes = c.world.ble->writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(packetText(writes[0].bytes), "CC 127=127");
        std::vector<qint64> times;
        QStringList requests;
        for (const auto& w : writes)
            if (packetText(w.bytes).startsWith('L')) {
                requests << packetText(w.bytes);
                times.push_back(w.startedMs - start);
            }
        QStringList expected;
        for (int ch = 0; ch < m.channels; ++ch) expected << QStringLiteral("L6 [%1]").arg(ch);
        EXPECT_EQ(requests, expected);
        ASSERT_FALSE(times.empty());
        EXPECT_EQ(times[0], 6000);
        ASSERT_EQ(states.count(), 2);
        EXPECT_EQ(states.at(0).at(0).value<State>(), State::connectionBegin);
        EXPECT_EQ(states.at(1).at(0).value<State>(), State::presetsLoaded);
        EXPECT_TRUE(c.model.presetsReady());
        EXPECT_EQ(c.model.selectedChannel(), 0) << "the Lite kind selects channel 0 when loaded";
        NuxData got = c.model.getPreset(1)->createNuxDataFromPreset();
        EXPECT_TRUE(std::equal(got.begin() + 2, got.begin() + 38, c.amp.payload(1).begin()));
    }
}

TEST(LiteProtocol, BuiltInTestDumps) {
    for (const LiteModel& m : kModels) {
        SCOPED_TRACE(m.name);
        SimulatedAmpWorld world;
        NuxDevice& model = world.model(m.index);
        auto* lite = dynamic_cast<LiteCommunication*>(&model.communication());
        ASSERT_NE(lite, nullptr);
        DebugConsole::instance().clear();
        lite->fillTestData();
        // Channel 2's first piece: its gate on (1) with the threshold 70.
        NuxData ch2 = model.getPreset(2)->createNuxDataFromPreset();
        EXPECT_EQ(ch2[2 + 0], 127);
        EXPECT_EQ(ch2[2 + 1], 70);
        // The dumps of channels the model lacks change nothing.
        EXPECT_EQ(DebugConsole::instance().text().contains(
                      QStringLiteral("Ignoring preset piece for channel 3")),
                  m.channels == 3);
        EXPECT_TRUE(model.presetsReady()) << "every channel of the model was filled";
    }
}
