/*
 * Runs a plug model of the program against a simulated amplifier and checks the traffic in both
 * directions. A test sets up the amplifier's firmware number and channel payloads, connects, and
 * then compares three things: the packets written, the state of the program's model, and the
 * payload the amplifier holds. The order matters, because firmware and presets are read while
 * connecting, so the amplifier must be filled before that. Time moves only when a test advances
 * the world's clock, which lets packet times be checked to the millisecond. The fixture keeps one
 * world for most tests; tests that loop over firmware numbers or names build a fresh world for
 * each round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/communication/PlugAirCommunication.h"
#include "bluetooth/devices/effects/plug_air/Cabinet.h"
#include "bluetooth/devices/presets/PlugAirPreset.h"
#include "platform/FileRewriter.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

using State = DeviceConnectionState;
using Fault = SimulatedAmp::Misbehaviour::What;

// The firmware numbers of the two generations as the amplifiers report them.
constexpr int firmware15 = 15;
// The first generation ends at firmware number 20, so 15 gives generation index 0 and 21 gives
// index 1.
constexpr int firmware21 = 21;

QByteArray bytes(std::initializer_list<int> list) {
    return SimulatedAmp::packet(list);
}

// A Vorove Dadu/Air world: the simulated amplifier reports the given firmware and holds
// seven different channel presets of its generation.
class PlugAirLink : public ::testing::Test {
protected:
    // The debug console is shared by all tests in the process, so it is cleared first; otherwise
    // printed() could find text that an earlier test left behind. The preferences must be loaded
    // before a test reads or changes them.
    void SetUp() override {
        DebugConsole::instance().clear();
        ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
        QObject::connect(&world.control(), &NuxDeviceControl::connectStatus, &receiver,
                         [this](State s) { states.push_back(s); });
        QObject::connect(&world.control(), &NuxDeviceControl::batteryPercentage, &receiver,
                         [this](int b) { battery.push_back(b); });
    }

    // This is model 0 of the world, whichever model the device control currently has selected.
    NuxMightyPlug& plug() { return static_cast<NuxMightyPlug&>(world.model(0)); }
    PlugAirCommunication& comm() {
        return static_cast<PlugAirCommunication&>(plug().communication());
    }
    PlugAirPreset& preset(int channel) {
        return static_cast<PlugAirPreset&>(*plug().getPreset(channel));
    }
    NuxMightyPlugConfiguration& config() { return plug().plugConfig(); }

    // Call this before connecting, since the payloads set here are the ones the connection reads.
    // The payloads are built from the effect lists of the generation that the firmware number
    // stands for, because the same effect number can mean another effect in the other generation.
    SimulatedAmp& addAmp(int firmware, const QString& name = QString()) {
        SimulatedAmp::Config c = SimulatedAmp::Config::forModel(plug(), name);
        c.firmwareNumber = firmware;
        SimulatedAmp& a = world.addAmp(c);
        const int generation = firmware > 20 ? 1 : 0;
        for (int ch = 0; ch < 7; ++ch) a.setPayload(ch, channelPayload(generation, ch));
        return a;
    }

    // Channel ch of a generation: other effects in every slot, other values, some slots off.
    NuxData channelPayload(int generation, int ch) {
        // A scratch preset that belongs to no channel of the plug, so building a payload leaves
        // the model's own presets alone. The version must be set before effects are chosen, as it
        // decides which effects a slot offers.
        PlugAirPreset p(&plug(), ch, QString());
        p.setFirmwareVersion(generation);
        for (int slot = 1; slot < 7; ++slot) {
            const int count = int(p.getEffectsForSlot(slot).size());
            // The modulo keeps the choice inside the slot's list. With 4 effects, channel 2 and
            // slot 1 give (2 * 2 + 1) % 4 = 1. The final false keeps the change from being sent,
            // here and in the calls below.
            p.setSelectedEffectForSlot(slot, (ch * (slot + 1) + slot) % count, false);
        }
        // Slot 0 is off on odd channels and slot 5 on channels 0, 3 and 6, so channel 3 has both
        // off and channel 2 has both on.
        p.setSlotEnabled(0, ch % 2 == 0, false);
        p.setSlotEnabled(5, ch % 3 != 0, false);
        for (int slot = 0; slot < 7; ++slot) {
            // Counts only the parameters that get a value, because the increment sits behind the
            // switch test. Switches keep their defaults. The others get their minimum plus 0 to
            // 10: channel 1, slot 2, second parameter gives (7 + 6 + 1) % 11 = 3 above the
            // minimum.
            int k = 0;
            for (Parameter* param : p.selectedEffect(slot)->parameters())
                if (!dynamic_cast<const SwitchFormatter*>(param->formatter()))
                    p.setParameterValue(
                        param, param->formatter()->min() + (ch * 7 + slot * 3 + k++) % 11, false);
        }
        // The amplifier's payload starts after the two leading bytes that the preset puts in
        // front, so they are cut off.
        const NuxData withHeader = p.createNuxDataFromPreset();
        return NuxData(withHeader.begin() + 2, withHeader.end());
    }

    // The program's view of a channel with the same two bytes removed, so it can be compared byte
    // for byte with the payload the amplifier holds.
    NuxData modelPayload(int channel) {
        const NuxData d = preset(channel).createNuxDataFromPreset();
        return NuxData(d.begin() + 2, d.end());
    }

    // The 7-bit amplifier level the program sends for the current channel.
    int levelByte() {
        // The level is found by its position in slot 2. The key check reports a reordered
        // parameter list instead of letting a wrong number be compared.
        const Parameter* level = plug().currentPreset()->selectedEffect(2)->parameters()[1];
        EXPECT_EQ(level->key(), "level");
        // Both factors are percentages and the result is cut down, not rounded: level 80 at master
        // volume 50 gives 0.4 * 127 = 50.8, sent as 50.
        return int(
            std::floor(level->value() * world.control().masterVolume() / 100.0 / 100.0 * 127.0));
    }

    QStringList writtenTexts() { return packetTexts(world.written()); }
    static bool printed(const QString& text) {
        return DebugConsole::instance().text().contains(text);
    }

    SimulatedAmpWorld world;
    // Context object of the signal connections. It is declared after the world and so destroyed
    // before it, which cuts the connections before the world is torn down and could still emit
    // into the vectors.
    QObject receiver;
    std::vector<State> states;
    std::vector<int> battery;
};

}  // namespace

// After the 1 s wait: the firmware request, the seven presets one after another (each
// requested when the previous one is complete), the channel state, the USB configuration;
// at completion the first battery request and the amplifier level.
TEST_F(PlugAirLink, ConnectionSequencePacketByPacketInBothGenerations) {
    for (int firmware : {firmware15, firmware21}) {
        SCOPED_TRACE(firmware);
        // A world of its own for each generation, so the clock starts at zero and the list of
        // writes is empty; the fixture's world stays unused here.
        SimulatedAmpWorld w;
        SimulatedAmp::Config c = SimulatedAmp::Config::forModel(w.model(0));
        c.firmwareNumber = firmware;
        w.addAmp(c);
        w.start();
        // One millisecond short of the wait: nothing may have been written yet.
        w.clock.advance(999);
        EXPECT_TRUE(w.written().empty());
        w.clock.advance(2000);

        auto& p = static_cast<NuxMightyPlug&>(w.model(0));
        // Read only after the connection, when the current preset already holds what the amplifier
        // sent. The master volume is left out of the sum, which fits a volume of 100.
        const Parameter* level = p.currentPreset()->selectedEffect(2)->parameters()[1];
        const QString amp =
            QStringLiteral("CC 81=%1").arg(int(std::floor(level->value() / 100.0 * 127.0)));
        // The positions match the indexes used below: 0 is the firmware request, 1 to 7 the
        // presets, 8 the channel state, 9 the USB configuration (67 is 0x43), 10 the battery (66
        // is 0x42) and 11 the amplifier level.
        const QStringList expected = {
            "fw",
            "L6 [0]",
            "L6 [1]",
            "L6 [2]",
            "L6 [3]",
            "L6 [4]",
            "L6 [5]",
            "L6 [6]",
            "L22 [0]",
            "L5 [67, 0, 0, 0, 0]",
            "L5 [66, 0, 0, 0, 0]",
            // once, at completion: the reported channel's selection no longer sends it too
            amp,
        };
        EXPECT_EQ(packetTexts(w.written()), expected);
        const std::vector<ScriptedBLEController::Write> writes = w.ble->writes();
        // Must stop the test on a mismatch, because the checks below index into the list.
        ASSERT_EQ(writes.size(), size_t(expected.size()));
        EXPECT_EQ(writes[0].startedMs, 1000);
        EXPECT_EQ(writes[1].startedMs, 1005) << "the presets start when the firmware reply is read";
        EXPECT_EQ(writes[2].startedMs, 1010) << "the next channel once all three pieces are in";
        EXPECT_EQ(writes[0].bytes,
                  bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x00, 0x80, 0xF7}));
        // Differs from the firmware request in that 0x70 is followed by the command number, 6
        // here, and then the channel. The state request below has the same shape with command 22.
        EXPECT_EQ(writes[1].bytes,
                  bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x70, 6, 0, 0x80, 0xF7}));
        EXPECT_EQ(writes[8].bytes,
                  bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x70, 22, 0, 0x80, 0xF7}));
        EXPECT_EQ(writes[9].bytes, bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x70, 5,
                                          0x43, 0, 0, 0, 0, 0x80, 0xF7}));
        EXPECT_TRUE(w.control().isConnectionComplete());
        EXPECT_TRUE(printed("Device connection complete"));
    }
}

// The rows take both sides of the limit, 20 and 21, and the ends of the 7-bit range, 0 and 127.
// The amplifier name shows that the presets were decoded with the new generation's list: the same
// number 10 gives a different name in each.
TEST_F(PlugAirLink, TheFirmwareReplyPicksTheGenerationBeforeThePresetsAreRead) {
    struct Row {
        int firmware;
        int generation;
        int qrVersion;
        const char* amplifierAt10;
    } rows[] = {
        {0, 0, 0, "Stageman"},  {15, 0, 0, "Stageman"},  {20, 0, 0, "Stageman"},
        {21, 1, 2, "Starlift"}, {127, 1, 2, "Starlift"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.firmware);
        SimulatedAmpWorld w;
        auto& p = static_cast<NuxMightyPlug&>(w.model(0));
        // Start on the other generation, so the reply has something to change.
        p.setFirmwareVersionByIndex(1 - r.generation);
        SimulatedAmp::Config c = SimulatedAmp::Config::forModel(p);
        c.firmwareNumber = r.firmware;
        SimulatedAmp& a = w.addAmp(c);
        NuxData payload(40, 0);
        payload[9] = 10;  // amplifier number 10: Stageman on 1.5, Starlift on 2.1
        a.setPayload(0, payload);
        w.connectAndSettle(3000);

        EXPECT_EQ(p.productVersion(), r.generation);
        EXPECT_EQ(p.deviceQRVersion(), r.qrVersion);
        // The generation is also kept in the preferences, so it has to follow the reply as well.
        EXPECT_EQ(SharedPrefs::instance().getInt("deviceVersion", -1), r.generation);
        for (int ch = 0; ch < 7; ++ch)
            EXPECT_EQ(static_cast<PlugAirPreset&>(*p.getPreset(ch)).version(), r.generation) << ch;
        EXPECT_EQ(p.getPreset(0)->selectedEffect(2)->name(), r.amplifierAt10);
    }
}

TEST_F(PlugAirLink, AllSevenChannelsAreLoadedInBothGenerations) {
    for (int firmware : {firmware15, firmware21}) {
        SCOPED_TRACE(firmware);
        SimulatedAmpWorld w;
        std::vector<State> log;
        QObject r;
        // Connected before the world starts, so that the very first state is logged too.
        QObject::connect(&w.control(), &NuxDeviceControl::connectStatus, &r,
                         [&](State s) { log.push_back(s); });
        auto& p = static_cast<NuxMightyPlug&>(w.model(0));
        SimulatedAmp::Config c = SimulatedAmp::Config::forModel(p);
        c.firmwareNumber = firmware;
        SimulatedAmp& a = w.addAmp(c);
        const int generation = firmware > 20 ? 1 : 0;
        // Built on the other generation's lists, so only the firmware reply can make the
        // presets read right.
        p.setFirmwareVersionByIndex(generation);
        std::vector<NuxData> stored;
        for (int ch = 0; ch < 7; ++ch) stored.push_back(channelPayload(generation, ch));
        // Back to the wrong generation before connecting. Without this the model would already fit
        // the payloads, and the test would pass even if the firmware reply were ignored.
        p.setFirmwareVersionByIndex(1 - generation);
        for (int ch = 0; ch < 7; ++ch) a.setPayload(ch, stored[size_t(ch)]);
        w.connectAndSettle(3000);

        for (int ch = 0; ch < 7; ++ch) {
            const NuxData d = p.getPreset(ch)->createNuxDataFromPreset();
            EXPECT_EQ(NuxData(d.begin() + 2, d.end()), stored[size_t(ch)]) << "channel " << ch;
        }
        // Guards the comparison above: with equal payloads, mixed-up channels would go unnoticed.
        EXPECT_NE(stored[1], stored[2]) << "the channels really differ";
        // Compares the whole log, so a repeated or misplaced state fails as well as an absent one.
        EXPECT_EQ(log, (std::vector<State>{State::connectionBegin, State::presetsLoaded,
                                           State::connectionComplete}));
        EXPECT_EQ(p.communication().presetsReceived(), 7);
        EXPECT_TRUE(p.presetsReady());
    }
}

TEST_F(PlugAirLink, TheChannelStateAndUsbConfigurationAreMirrored) {
    SimulatedAmp& a = addAmp(firmware21);
    a.settings().btEq = 4;
    a.settings().ecoMode = true;
    a.settings().usbMode = 2;
    a.settings().usbInput = 30;
    a.settings().usbOutput = 70;
    // Set before connecting, so channel 5 reaches the program through the state report and not
    // through a knob event.
    a.changeChannel(5);
    world.connectAndSettle(3000);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_EQ(plug().selectedChannel(), 5);
    EXPECT_EQ(plug().btEq(), 4);
    EXPECT_TRUE(plug().ecoMode());
    EXPECT_EQ(config().usbMode, 2);
    EXPECT_EQ(config().usbInputVolume, 30);
    EXPECT_EQ(config().usbOutputVolume, 70);
    EXPECT_FALSE(writtenTexts().contains("CC 49=5")) << "a reported channel is not sent back";

    // A later state report updates the mirror but no longer counts as a step.
    a.settings().btEq = 1;
    // A hand-made state report: the 2 is the channel, the 1 is the Bluetooth EQ, and the zeros
    // after it switch eco mode off.
    a.sendRaw(SimulatedAmp::withHeader({0xF0, 23, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0x80, 0xF7}));
    world.clock.runDue();
    EXPECT_EQ(plug().btEq(), 1);
    EXPECT_FALSE(plug().ecoMode());
    EXPECT_EQ(plug().selectedChannel(), 2);
    // The step is 3 once the connection is complete and must stay there, or a late report would
    // drive the connection sequence on again.
    EXPECT_EQ(comm().connectionStep(), 3);
}

TEST_F(PlugAirLink, EditsReachTheAmplifierAndKnobTurnsComeBackWithoutEcho) {
    SimulatedAmp& a = addAmp(firmware21);
    world.connectAndSettle(3000);
    ASSERT_TRUE(world.control().isConnectionComplete());
    const int ch = plug().selectedChannel();
    Preset& p = *plug().currentPreset();
    world.clearWritten();

    // Program to amplifier: a parameter, an effect choice, a slot switch, the master volume.
    Parameter* decay = p.selectedEffect(6)->parameters()[0];
    ASSERT_EQ(decay->key(), "decay");
    // 90 percent is sent as 114, since 0.9 * 127 = 114.3 is cut down. Read back, 114 stands for
    // 89.8 percent, which the amplifier holds as 90 in byte 31.
    p.setParameterValue(decay, 90);
    world.clock.runDue();
    EXPECT_EQ(writtenTexts(), QStringList{"CC 86=114"});
    EXPECT_EQ(a.payload(ch)[31], 90);

    world.clearWritten();
    p.setSelectedEffectForSlot(5, 2, true);  // Mod Delay
    world.clock.runDue();
    // Fetched after the new choice, so these are the parameters of the effect just selected. The
    // expected list also fixes the order: effect number first, then its three parameters, then the
    // on/off state of the slot.
    const auto& d = p.selectedEffect(5)->parameters();
    auto cc = [](const Parameter* x) {
        return QStringLiteral("CC %1=%2").arg(x->midiCC()).arg(x->midiValue());
    };
    EXPECT_EQ(writtenTexts(),
              (QStringList{"CC 88=2", cc(d[0]), cc(d[1]), cc(d[2]),
                           QStringLiteral("CC 28=%1").arg(p.slotEnabled(5) ? 127 : 0)}));
    EXPECT_EQ(a.payload(ch)[25], 2);

    world.clearWritten();
    p.setSlotEnabled(4, false, true);
    world.clock.runDue();
    EXPECT_EQ(writtenTexts(), QStringList{"CC 56=0"});
    EXPECT_EQ(a.payload(ch)[19], 0);

    // Amplifier to program: nothing is echoed.
    world.clearWritten();
    // The full 7-bit value is the top of the range, so decay must become 100. The pointer taken
    // earlier still serves, as slot 6 has kept its effect.
    a.turnKnob(86, 127);
    a.turnKnob(12, 3);   // EFX number 3: PH 100
    a.turnKnob(84, 0);   // EFX off
    a.turnKnob(71, 12);  // cabinet number 12
    a.turnKnob(11, 0);   // its level, -6 dB
    world.clock.runDue();
    // An echo would hand every knob turn back to the amplifier as a new change.
    EXPECT_TRUE(world.written().empty());
    EXPECT_DOUBLE_EQ(decay->value(), 100.0);
    EXPECT_EQ(p.selectedEffect(1)->name(), "PH 100");
    EXPECT_FALSE(p.slotEnabled(1));
    EXPECT_EQ(p.getSelectedEffectForSlot(3), 12);
    EXPECT_DOUBLE_EQ(p.selectedEffect(3)->parameters()[0]->value(), -6.0);

    // The amplifier followed its own knobs.
    EXPECT_EQ(a.payload(ch)[31], 100);
    EXPECT_EQ(a.payload(ch)[4], 3);
    EXPECT_EQ(a.payload(ch)[3], 0);
    EXPECT_EQ(a.payload(ch)[17], 12);
    EXPECT_EQ(a.payload(ch)[18], 0);

    // Stored on the amplifier and read back: the program shows what the amplifier holds,
    // every value within the one step that the 7-bit control changes lose. (The EFX
    // knobs, bytes 5 to 7, keep the amplifier's own values of the effect it switched to.)
    const NuxData shown = modelPayload(ch);
    // Saving also asks for the channel again, which overwrites the model. That is why the earlier
    // view was copied first, and why the clock moves on far enough for the store and the complete
    // dump.
    world.control().saveNuxPreset();
    world.clock.advance(500);
    EXPECT_EQ(a.stores(), 1);
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("L6 [%1]").arg(ch)));
    EXPECT_EQ(modelPayload(ch), a.payload(ch));
    for (size_t i = 0; i < shown.size(); ++i)
        if (i < 5 || i > 7) EXPECT_NEAR(modelPayload(ch)[i], shown[i], 1) << "byte " << i;

    // The master volume scales the level the amplifier gets.
    world.clearWritten();
    world.control().setMasterVolume(50);
    world.clock.runDue();
    EXPECT_EQ(writtenTexts(), QStringList{QStringLiteral("CC 81=%1").arg(levelByte())});
}

TEST_F(PlugAirLink, AChannelDumpAfterTheConnectionUpdatesOnlyThatChannel) {
    SimulatedAmp& a = addAmp(firmware15);
    world.connectAndSettle(3000);
    world.clearWritten();
    NuxData other = channelPayload(0, 6);
    // Changes the amplifier's copy behind the program's back, so the new payload can only arrive
    // through the request below.
    a.setPayload(3, other);
    const NuxData channel4 = modelPayload(4);
    world.control().requestPreset(3);
    world.clock.advance(100);
    EXPECT_EQ(modelPayload(3), other);
    EXPECT_EQ(modelPayload(4), channel4);
    // While connecting, each complete preset triggers the request for the next one; afterwards
    // that chain must stay off.
    EXPECT_EQ(writtenTexts(), QStringList{"L6 [3]"}) << "no further channel is requested";
    EXPECT_EQ(std::count(states.begin(), states.end(), State::presetsLoaded), 1);
}

TEST_F(PlugAirLink, RenamingACabinetStoresTheNameInThePreferences) {
    SimulatedAmp& a = addAmp(firmware21);
    world.connectAndSettle(3000);
    QObject r;
    int changes = 0;
    QObject::connect(&plug(), &NuxDevice::modelChanged, &r, [&] { ++changes; });

    plug().renameCabinet(5, QStringLiteral("Studio 112"));
    // One signal for the whole rename, although the name changes in all seven channel presets.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(SharedPrefs::instance().getCustomCabinetName("mighty_plug_air", 5),
              QStringLiteral("Studio 112"));
    for (int ch = 0; ch < 7; ++ch)
        EXPECT_EQ(preset(ch).getEffectsForSlot(3)[5]->name(), "Studio 112");
    // The preferences file is written in the background, so reading it before the writers are idle
    // could show the old content.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_TRUE(readFileBytes(world.data.file("prefs.json"))
                    .contains(R"("customCabinets":{"mighty_plug_air":{"5":"Studio 112"}})"));

    // Reset Name stores the cabinet's own name.
    auto* cab = dynamic_cast<plug_air::CabinetMP2*>(preset(0).getEffectsForSlot(3)[5]);
    ASSERT_NE(cab, nullptr);
    plug().renameCabinet(5, cab->modelName());
    EXPECT_EQ(cab->name(), "JZ120");

    // The names are those of the model the device control holds.
    plug().renameCabinet(6, QStringLiteral("Mine"));
    // The link is dropped and the loss processed before the device control changes to another
    // model.
    world.ble->dropLink(a.config().deviceId);
    world.clock.runDue();
    // Leaving the model puts the cabinet's own name back, and returning applies the stored one
    // again, so both directions are checked.
    world.control().setDeviceIndex(1);
    EXPECT_EQ(preset(0).getEffectsForSlot(3)[6]->name(), "TR212");
    world.control().setDeviceIndex(0);
    EXPECT_EQ(preset(0).getEffectsForSlot(3)[6]->name(), "Mine");
}

TEST_F(PlugAirLink, TheBatteryIsAskedAtCompletionAndEvery15Seconds) {
    SimulatedAmp::Config c = SimulatedAmp::Config::forModel(plug());
    c.batteryLevel = 64;
    SimulatedAmp& a = world.addAmp(c);
    // Settling for only 1050 ms stops when the first battery request has just gone out; its reply
    // falls in the next 10 ms.
    world.connectAndSettle(1050);
    ASSERT_TRUE(world.control().isConnectionComplete());
    auto batteryWrites = [&] {
        std::vector<qint64> at;
        for (const auto& w : world.ble->writes())
            if (packetText(w.bytes) == "L5 [66, 0, 0, 0, 0]") at.push_back(w.startedMs);
        return at;
    };
    ASSERT_EQ(batteryWrites().size(), 1u);
    const qint64 first = batteryWrites()[0];
    world.clock.advance(10);
    EXPECT_EQ(battery, std::vector<int>{64});

    // A battery report nobody asked for. It must be passed on, but must not shift the 15 second
    // rhythm, which the exact request times below confirm.
    a.sendRaw(a.legacyReply(5, {0x42, 37, 0, 0, 0}));
    // Together with the 10 ms above this makes 30000 ms, the moment of the third request. Its
    // reply is still on the way, so the list ends with the second request's 64 and gains another
    // 10 ms later.
    world.clock.advance(30000 - 10);
    EXPECT_EQ(batteryWrites(), (std::vector<qint64>{first, first + 15000, first + 30000}));
    EXPECT_EQ(battery, (std::vector<int>{64, 37, 64}));
    world.clock.advance(10);
    EXPECT_EQ(battery, (std::vector<int>{64, 37, 64, 64}));
}

TEST_F(PlugAirLink, SettingsSettersStoreThenSendTheirExactBytes) {
    SimulatedAmp& a = addAmp(firmware21);
    world.connectAndSettle(3000);
    const int L = 0x80;
    // Each row holds the call, the one packet it must produce, and a check of the stored value.
    // The rows share one connection and run in order, so "eco off" really has something to switch
    // off.
    struct Row {
        const char* name;
        std::function<void(NuxMightyPlug&)> set;
        QByteArray packet;
        std::function<bool(NuxMightyPlug&, SimulatedAmp&)> stored;
    } rows[] = {
        {"eco on", [](NuxMightyPlug& p) { p.setEcoMode(true); },
         bytes({L, L, 0xF0, 0, 0x11, 0x22, 0x30, 0, 0x70, 5, 0x41, 1, 0, 0, 0, L, 0xF7}),
         [](NuxMightyPlug& p, SimulatedAmp& s) { return p.ecoMode() && s.settings().ecoMode; }},
        {"eco off", [](NuxMightyPlug& p) { p.setEcoMode(false); },
         bytes({L, L, 0xF0, 0, 0x11, 0x22, 0x30, 0, 0x70, 5, 0x41, 0, 0, 0, 0, L, 0xF7}),
         [](NuxMightyPlug& p, SimulatedAmp& s) { return !p.ecoMode() && !s.settings().ecoMode; }},
        {"bluetooth eq 3", [](NuxMightyPlug& p) { p.setBtEq(3); },
         bytes({L, L, 0xF0, 0, 0x11, 0x22, 0x30, 0, 0x70, 5, 0x40, 1, 3, 0, 0, L, 0xF7}),
         [](NuxMightyPlug& p, SimulatedAmp& s) { return p.btEq() == 3 && s.settings().btEq == 3; }},
        {"usb mode 2", [](NuxMightyPlug& p) { p.setUsbMode(2); }, bytes({L, L, 0xB0, 46, 2}),
         [](NuxMightyPlug& p, SimulatedAmp& s) {
             return p.plugConfig().usbMode == 2 && s.settings().usbMode == 2;
         }},
        {"usb input 50", [](NuxMightyPlug& p) { p.setUsbInputVol(50); }, bytes({L, L, 0xB0, 7, 63}),
         [](NuxMightyPlug& p, SimulatedAmp& s) {
             // The program keeps the exact 50 while the packet carries 63, as 0.5 * 127 = 63.5 is
             // cut down. The amplifier turns 63 back into 50, so both sides agree.
             return p.plugConfig().usbInputVolume == 50 && s.settings().usbInput == 50;
         }},
        {"usb input 100", [](NuxMightyPlug& p) { p.setUsbInputVol(100); },
         bytes({L, L, 0xB0, 7, 127}),
         [](NuxMightyPlug& p, SimulatedAmp&) { return p.plugConfig().usbInputVolume == 100; }},
        {"usb output 50", [](NuxMightyPlug& p) { p.setUsbOutputVol(50); },
         bytes({L, L, 0xB0, 47, 63}),
         [](NuxMightyPlug& p, SimulatedAmp& s) {
             return p.plugConfig().usbOutputVolume == 50 && s.settings().usbOutput == 50;
         }},
        {"usb output 0", [](NuxMightyPlug& p) { p.setUsbOutputVol(0); }, bytes({L, L, 0xB0, 47, 0}),
         [](NuxMightyPlug& p, SimulatedAmp&) { return p.plugConfig().usbOutputVolume == 0; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        world.clearWritten();
        r.set(plug());
        world.clock.runDue();
        // Exactly one packet per setter; the test must stop otherwise, since the next line reads
        // the first entry.
        ASSERT_EQ(world.written().size(), 1u);
        EXPECT_EQ(world.written()[0], r.packet);
        EXPECT_TRUE(r.stored(plug(), a));
    }

    // Without an amplifier the setters only keep the value.
    world.ble->dropLink(a.config().deviceId);
    // Lets the program notice the lost link before the list is cleared, so that only writes made
    // by the setters below could appear in it.
    world.clock.runDue();
    world.clearWritten();
    plug().setBtEq(6);
    plug().setUsbInputVol(20);
    world.clock.runDue();
    EXPECT_TRUE(world.written().empty());
    EXPECT_EQ(plug().btEq(), 6);
    EXPECT_EQ(config().usbInputVolume, 20);
}

TEST_F(PlugAirLink, RepliesAreCheckedAndReadAsTheirHeaderNamesThem) {
    SimulatedAmp& a = addAmp(firmware21);
    // With its firmware reply left out by the amplifier, the connection stays at step 0, and the
    // packets made by hand below are the only replies it sees.
    a.misbehave({Fault::Missing, SimulatedAmp::isLegacyFirmwareRequest, 1});
    world.connectAndSettle(1100);
    ASSERT_EQ(writtenTexts(), QStringList{"fw"});

    // Not a firmware reply: too short, too long, or another byte 8.
    a.sendRaw(bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x10, 21, 0xF7}));
    // Thirteen bytes, one more than a firmware reply has. Each of these three packets carries the
    // number 21, so accepting one would start the preset requests and show up in the written
    // texts.
    a.sendRaw(bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x10, 21, 0x80, 0x80, 0xF7}));
    // The right length of twelve, but 0x11 instead of 0x10 at byte 8.
    a.sendRaw(bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x11, 21, 0x80, 0xF7}));
    // A preset piece before the connection asked for one, for a channel it does not have,
    // and one cut short.
    a.sendRaw(SimulatedAmp::withHeader(
        {0xF0, 7, 9, 0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x80, 0xF7}));
    // Channel 0 exists, but the piece ends after three values and has no end bytes.
    a.sendRaw(SimulatedAmp::withHeader({0xF0, 7, 0, 0x30, 1, 2, 3}));
    world.clock.runDue();
    EXPECT_EQ(writtenTexts(), QStringList{"fw"})
        << "the connection still waits for its firmware reply";
    EXPECT_EQ(comm().connectionStep(), 0);

    // Twelve bytes with 0x10 at byte 8 are the firmware reply even where the next bytes
    // look like the USB configuration reply (command 5, 0x43).
    config().usbMode = 9;
    // The 9 set above is a marker: it survives only if the packet is not taken for a USB
    // configuration. The 5 at byte 9 must be read as the firmware number.
    a.sendRaw(bytes({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x10, 5, 0x43, 0xF7}));
    world.clock.runDue();
    EXPECT_EQ(plug().productVersion(), 0) << "firmware number 5 is the first generation";
    EXPECT_EQ(config().usbMode, 9);
    EXPECT_EQ(writtenTexts(), (QStringList{"fw", "L6 [0]"}));
    // The accepted reply has set the normal sequence going, and this gives the remaining presets
    // and requests time to finish.
    world.clock.advance(200);
    ASSERT_TRUE(world.control().isConnectionComplete());

    // A USB configuration reply too short for its three values changes nothing.
    config().usbMode = 9;
    // Carries the 0x43 and a single value where mode, input and output volume are needed, so not
    // even the mode may be taken over.
    a.sendRaw(a.legacyReply(5, {0x43, 1}));
    world.clock.runDue();
    EXPECT_EQ(config().usbMode, 9);
    EXPECT_TRUE(printed("Ignoring short USB configuration reply"));
    // A state reply without its end changes nothing.
    a.sendRaw(SimulatedAmp::withHeader({0xF0, 23, 0, 0, 4, 0, 0, 0, 0, 0, 5, 0, 1, 0x80}));
    world.clock.runDue();
    // 4 and 5 are the channel and Bluetooth EQ in the packet that lacks its closing 0xF7; finding
    // either in the model would mean it had been read.
    EXPECT_NE(plug().selectedChannel(), 4);
    EXPECT_NE(plug().btEq(), 5);
    // A foreign short packet is ignored.
    a.sendRaw(bytes({0x80, 0x80, 0xF0}));
    // No check follows: the three bytes end before any command, and handling them simply must not
    // crash.
    world.clock.runDue();
}

// Every name here leads to the same model 0; the name only picks the variant. Of the colours
// compared, just channel 3 depends on it, while channel 0 and the effect colour are the same for
// both variants. The longer name ending in "2 LE" must give the same variant as the short one.
TEST_F(PlugAirLink, TheRoduzeVuzIsRecognisedByItsAdvertisedName) {
    struct Row {
        const char* name;
        PlugAirVariant variant;
        QRgb channel3;
    } rows[] = {
        {"NUX RODUZE VUZ", PlugAirVariant::MightyAir, 0xDCFF00FF},
        {"NUX RODUZE VUZ 2 LE", PlugAirVariant::MightyAir, 0xDCFF00FF},
        {"NUX VOROVE DADU", PlugAirVariant::MightyPlug, 0xDCE6E6FF},
        {"NUX NGA-10W", PlugAirVariant::MightyPlug, 0xDCE6E6FF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SimulatedAmpWorld w;
        w.addAmp(SimulatedAmp::Config::forModel(w.model(0), r.name));
        w.connectAndSettle(3000);
        auto& p = static_cast<NuxMightyPlug&>(w.model(0));
        // Confirms that the device control chose this model, as the checks below would otherwise
        // look at a model that was never connected.
        ASSERT_EQ(&w.control().device(), &p);
        EXPECT_EQ(p.variant(), r.variant);
        EXPECT_EQ(p.getPreset(3)->channelColor().rgba(), r.channel3);
        EXPECT_EQ(p.getPreset(0)->channelColor().rgba(), 0xFF00FF00u);
        EXPECT_EQ(p.getPreset(0)->effectColor(1).rgba(), 0xFFB388FFu);
        EXPECT_TRUE(w.control().isConnectionComplete());
    }
}

TEST_F(PlugAirLink, AnUnknownGenerationIndexKeepsTheCurrentOne) {
    // Sets a known generation first, so the two calls with indexes outside 0 and 1 have something
    // to leave unchanged.
    plug().setFirmwareVersionByIndex(0);
    plug().setFirmwareVersionByIndex(2);
    plug().setFirmwareVersionByIndex(-1);
    EXPECT_EQ(plug().productVersion(), 0);
    EXPECT_EQ(preset(3).version(), 0);
    EXPECT_TRUE(printed("Unknown Vorove Dadu/Air version: 2"));
    // The amplifier names must still come from the first generation's list too, not just the
    // version number.
    EXPECT_EQ(plug().getCustomPreset(0)->getAmpNameByNuxIndex(0, 1), "Jazz Clean");
}
