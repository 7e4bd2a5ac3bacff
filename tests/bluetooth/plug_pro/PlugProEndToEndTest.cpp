/*
 * Runs the device classes against a simulated amplifier and compares the packets they write, shown
 * as text, with the expected ones. Each test builds a Rig, brings the connection up, acts on the
 * program side or the amplifier side, lets the simulated clock run, and then checks the written
 * list, the program's state or the amplifier's own copy. Replies arrive as the clock is advanced,
 * so what a test asserts before settling is what the program does at once. The written list keeps
 * growing until it is cleared, so a check covers everything since the last clear.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpace.h"
#include "bluetooth/devices/communication/PlugProCommunication.h"
#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"
#include "bluetooth/plug_pro/PlugProRandom.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"
#include "utilities/DebugPrint.h"

namespace {

using State = DeviceConnectionState;

// Both ends are included: 34 to 53 gives the twenty cabinet name requests.
QStringList repeat(const QString& pattern, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << pattern.arg(i);
    return out;
}

// A connected Dururo Zaza Dez or Voviva Dovir whose seven channels hold random presets.
struct Rig {
    // The generator starts from a fixed seed, so a failing test sees the same presets on the next
    // run.
    explicit Rig(Model m, unsigned seed = 1)
        : model(world.model(m)), amp(world.addAmpFor(m)), pro(amp) {
        std::mt19937 rng(seed);
        for (int ch = 0; ch < 7; ++ch) {
            PlugProPreset p(nullptr, ch, QString());
            randomise(p, rng);
            NuxData payload = p.createNuxDataFromPreset();
            // The amplifier stores a preset without the two QR header numbers, so byte k of its
            // payload is entry k + 2 of what the preset writes.
            payload.erase(payload.begin(), payload.begin() + 2);
            amp.setPayload(ch, payload);
        }
        amp.settings().micVolume = 61;
        amp.settings().usbMode = 5;
        // 0x55 is binary 1010101, lowest bit first: channels 0, 2, 4 and 6 are active and 1, 3 and
        // 5 are not.
        amp.settings().activeChannelMask = 0x55;
        amp.settings().drumsOn = true;
        amp.settings().drumStyle = 9;
        // A tempo of 172 is above 127, so it cannot travel in a single MIDI data byte.
        amp.settings().drumTempo = 172;
        amp.settings().btEqGroup = 2;
        amp.settings().speakerEqGroup = 3;
        // Entries 0 and 19 are the two ends of the user cabinet list, shown by the program at
        // positions 34 and 53; those between stay unnamed.
        pro.userIRs[0] = {true, "My Cab"};
        pro.userIRs[19] = {true, "Last IR"};
    }
    // Clearing after the handshake leaves a test with its own packets alone. A test about the
    // handshake calls connectAndSettle itself and keeps them.
    void connect() {
        world.connectAndSettle(3000);
        world.clearWritten();
    }
    // What the program wrote since the last clear, as text.
    QStringList written() { return packetTexts(world.written()); }
    // Looks the preset up at the moment of the call. A reference kept across a channel change
    // still means the preset of the earlier channel.
    PlugProPreset& current() { return *dynamic_cast<PlugProPreset*>(model.currentPreset()); }
    PlugProCommunication& comm() {
        return dynamic_cast<PlugProCommunication&>(model.communication());
    }
    NuxPlugProConfiguration& config() {
        return static_cast<NuxPlugProConfiguration&>(model.config());
    }
    // Moves simulated time only, so a test that lets seconds pass does not wait for them.
    void settle(qint64 ms = 100) { world.clock.advance(ms); }

    // Must stay the first member: the references below are taken from it, members are initialised
    // in the order of declaration, and it is destroyed last.
    SimulatedAmpWorld world;
    NuxDevice& model;
    SimulatedAmp& amp;
    SimulatedPlugProAmp pro;
};

// Drops the two header numbers so that the result can be compared directly with what the amplifier
// holds.
NuxData payloadOf(const Preset& p) {
    NuxData d = p.createNuxDataFromPreset();
    return NuxData(d.begin() + 2, d.end());
}

std::vector<int> chainOf(const PlugProPreset& p) {
    std::vector<int> out;
    for (NuxFXID id : p.chain()) out.push_back(id.toInt());
    return out;
}

class PlugProEndToEnd : public ::testing::TestWithParam<Model> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(RoduVodAndSpace, PlugProEndToEnd, ::testing::Values(PlugPro, Space));

TEST_P(PlugProEndToEnd, TheConnectionRunsItsSixStepsPacketByPacket) {
    Rig rig(GetParam());
    std::vector<State> states;
    // Connected before the handshake starts, otherwise the first state would be missed.
    QObject::connect(&rig.world.control(), &NuxDeviceControl::connectStatus, &rig.world.control(),
                     [&](State s) { states.push_back(s); });
    rig.world.connectAndSettle(3000);

    // 32 packets in strict order: the firmware request, seven presets, one P12/2, twenty cabinet
    // names and three closing requests.
    const QStringList expected = QStringList{"fw"} + repeat("P11/2 [%1]", 0, 6) +
                                 QStringList{"P12/2 []"} + repeat("P9/2 [%1]", 34, 53) +
                                 QStringList{"P20/2 []", "P25/2 []", "P21/2 []"};
    EXPECT_EQ(rig.written(), expected);
    const auto writes = rig.world.ble->writes();
    // Stops the test here if fewer than two writes were made, since the checks below index both.
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].startedMs, 1000) << "the firmware request waits one second";
    EXPECT_EQ(writes[0].bytes,
              SimulatedAmp::packet({0x80, 0x80, 0xF0, 0x43, 0x58, 0x00, 0x80, 0xF7}));
    // The raw form of "P11/2 [0]": after the two leading BLE MIDI bytes comes a system exclusive
    // message from 0xF0 to 0xF7, with command 11, sub-command 2 and channel 0 inside.
    EXPECT_EQ(writes[1].bytes,
              SimulatedAmp::packet({0x80, 0x80, 0xF0, 0x43, 0x58, 0x70, 11, 2, 0, 0x80, 0xF7}));
    // The presets are announced as loaded before the remaining steps finish, and each state is
    // reported once.
    EXPECT_EQ(states, (std::vector<State>{State::connectionBegin, State::presetsLoaded,
                                          State::connectionComplete}));
    EXPECT_EQ(rig.comm().connectionStep(), 6);

    // What the amplifier reported along the way.
    NuxPlugProConfiguration& c = rig.config();
    EXPECT_EQ(c.micVolume, 61);
    EXPECT_EQ(c.usbMode, 5);
    // The mask 0x55 unpacked with channel 0 in the lowest bit.
    EXPECT_EQ(c.activeChannels, (std::vector<bool>{true, false, true, false, true, false, true}));
    EXPECT_TRUE(c.drumsEnabled);
    EXPECT_EQ(c.selectedDrumStyle, 9);
    EXPECT_EQ(c.drumsTempo, 172.0);
    EXPECT_EQ(c.bluetoothEQGroup, 2);
    // The speaker EQ group exists only in the Space configuration, so the cast also tells the two
    // models apart.
    auto* space = dynamic_cast<NuxMightySpaceConfiguration*>(&c);
    EXPECT_EQ(space != nullptr, GetParam() == Space);
    if (space) EXPECT_EQ(space->speakerEQGroup, 3);
    EXPECT_EQ(dynamic_cast<NuxMightyPlugPro&>(rig.model).versionDate(), "20240315");
}

TEST_P(PlugProEndToEnd, AllSevenChannelsLoadAsTheAmplifierHoldsThem) {
    Rig rig(GetParam(), 42);
    rig.connect();
    for (int ch = 0; ch < 7; ++ch) {
        // Compares all payload bytes. This can hold because the amplifier's data was itself
        // written by a preset, which leaves unused bytes at 0.
        EXPECT_EQ(payloadOf(*rig.model.getPreset(ch)), rig.amp.payload(ch)) << "channel " << ch;
        auto* p = dynamic_cast<PlugProPreset*>(rig.model.getPreset(ch));
        EXPECT_EQ(chainOf(*p), rig.pro.chain(ch)) << "channel " << ch;
        // The user cabinets carry the names the amplifier reported, in every channel.
        const auto& cabs = p->effectsForFXID(9);
        // Position 34 + n shows user cabinet n. Number 1 was given no name in the Rig, so its
        // position shows the three dots.
        EXPECT_EQ(cabs[34]->name(), "My Cab");
        EXPECT_EQ(cabs[35]->name(), "...");
        EXPECT_EQ(cabs[53]->name(), "Last IR");
    }
}

TEST_P(PlugProEndToEnd, EditsBecomeTheirControlChanges) {
    Rig rig(GetParam());
    rig.connect();
    PlugProPreset& p = rig.current();
    // The random preset is brought to known positions and models first, because the controllers
    // expected below belong to those models. In this chain the gate is at 0, the amplifier at 4,
    // the cabinet at 5 and the EQ at 6.
    p.setChain({5, 1, 6, 2, 3, 9, 4, 8, 7});
    const int gate = 0, amp = 4, cab = 5, eq = 6;
    p.setSelectedEffectForSlot(amp, 0, false);  // Jazz Clean: has Bright
    p.setSelectedEffectForSlot(eq, 1, false);   // 10-Band
    p.setSlotEnabled(gate, true, false);

    // Choosing an amplifier sends the slot state, then every knob of the new model.
    QStringList plexi{"CC 3=10"};
    // The knob values are random, so the expected packets are read from the model itself before
    // any edit is made.
    for (const Parameter* q : p.effectsForFXID(3)[9]->parameters())
        plexi << QStringLiteral("CC %1=%2").arg(q->midiCC()).arg(q->midiValue());
    const int plexiGain = p.effectsForFXID(3)[9]->parameters()[0]->midiValue();
    // The cases share one preset and run in order: Bright must be set while Jazz Clean is still
    // selected, before the Plexi replaces it. Levels are scaled to 0..100, so -6 dB in a range of
    // -12 to 12 gives 6 / 24 * 100 = 25, and +6 dB gives 75. A slot that is off adds 64 to its
    // model number, so the gate sends 65 and then 1.
    struct Case {
        const char* what;
        std::function<void()> edit;
        QStringList packets;
    } cases[] = {
        {"gate sensitivity",
         [&] { p.setParameterValue(p.selectedEffect(gate)->parameters()[0], 70); },
         {"CC 43=70"}},
        {"amplifier gain",
         [&] { p.setParameterValue(p.selectedEffect(amp)->parameters()[0], 12.4); },
         {"CC 23=12"}},
        {"Bright on",
         [&] { p.setParameterValue(p.selectedEffect(amp)->parameters()[5], 1); },
         {"CC 28=1"}},
        {"cabinet level -6 dB",
         [&] { p.setParameterValue(p.selectedEffect(cab)->parameters()[0], -6); },
         {"CC 68=25"}},
        {"10-band 31 Hz +15 dB",
         [&] { p.setParameterValue(p.selectedEffect(eq)->parameters()[1], 15); },
         {"CC 32=100"}},
        {"gate off", [&] { p.setSlotEnabled(gate, false, true); }, {"CC 5=65"}},
        {"gate on", [&] { p.setSlotEnabled(gate, true, true); }, {"CC 5=1"}},
        {"Plexi 100 chosen: slot state, then every knob",
         [&] { p.setSelectedEffectForSlot(amp, 9, true); }, plexi},
        {"channel volume +6 dB", [&] { p.setVolume(6, true); }, {"CC 73=75"}},
    };
    for (const Case& c : cases) {
        rig.world.clearWritten();
        c.edit();
        rig.settle();
        EXPECT_EQ(rig.written(), c.packets) << c.what;
    }
    // The amplifier took every edit into its copy of the channel.
    const NuxData& held = rig.amp.payload(rig.amp.currentChannel());
    // Bytes 1 to 9 hold the model number of the identifier with the same number, plus 0x40 when
    // off. Byte 5 is the gate, on again with model 1, and byte 3 is the amplifier.
    EXPECT_EQ(held[5], 1);
    EXPECT_EQ(held[3], 10);
    // Byte 27 is the gain of the selected amplifier, so it must now hold the Plexi's value and not
    // the 12 sent earlier for Jazz Clean.
    EXPECT_EQ(held[27], plexiGain);
    EXPECT_EQ(held[78], 25);
    EXPECT_EQ(held[84], 75);
}

TEST_P(PlugProEndToEnd, KnobTurnsOnTheAmplifierComeBackWithoutEcho) {
    Rig rig(GetParam());
    rig.connect();
    PlugProPreset& p = rig.current();
    // The chain is random here, so the amplifier's position has to be looked up.
    const int ampSlot = *p.getSlotFromFXID(NuxFXID(3));
    QSignalSpy changed(&rig.world.control(), &NuxDeviceControl::changed);

    // 0x45 is 0x40 for "off" plus model number 5.
    rig.pro.knob(3, 0x45);  // Twin Reverb, slot off
    rig.settle();
    EXPECT_EQ(p.selectedEffect(ampSlot)->name(), "Twin Reverb");
    EXPECT_FALSE(p.slotEnabled(ampSlot));
    rig.pro.knob(23, 33);
    rig.settle();
    EXPECT_EQ(p.selectedEffect(ampSlot)->parameters()[0]->value(), 33);
    rig.pro.knob(73, 25);
    rig.settle();
    // 25 of 100 on a range of 24 dB starting at -12 gives -12 + 6 = -6 dB.
    EXPECT_EQ(p.volume(), -6.0);
    // Nothing was cleared since connecting, so this covers all three knob turns.
    EXPECT_TRUE(rig.written().isEmpty()) << "nothing is echoed to the amplifier";
    EXPECT_GE(changed.count(), 1);

    // A channel chosen on the amplifier: the preset of that channel as the amplifier
    // holds it, without the edits made on the previous one.
    rig.amp.changeChannel(3);
    rig.settle();
    EXPECT_EQ(rig.model.selectedChannel(), 3);
    // The preset is fetched again, because p still refers to the channel that was left.
    EXPECT_EQ(payloadOf(*rig.model.currentPreset()), rig.amp.payload(3));
}

TEST_P(PlugProEndToEnd, TheChainIsReorderedBothWays) {
    Rig rig(GetParam());
    rig.connect();
    rig.settle(3000);  // past the window that follows start-up
    PlugProPreset& p = rig.current();
    const int ch = rig.model.selectedChannel();
    // Sends nothing by itself: the check after the move finds a single packet.
    p.setChain({5, 1, 6, 2, 3, 9, 4, 8, 7});

    // Moved in the program: the new order goes to the amplifier.
    p.swapProcessorSlots(0, 8);
    rig.settle();
    // The first number is the count of identifiers, 9, and the chain follows it.
    EXPECT_EQ(rig.written(), QStringList{"P13/1 [9, 1, 6, 2, 3, 9, 4, 8, 7, 5]"});
    EXPECT_EQ(rig.pro.chain(ch), (std::vector<int>{1, 6, 2, 3, 9, 4, 8, 7, 5}));

    // Reordered on the amplifier within 3 s of that: its reply is taken for an echo.
    rig.world.clearWritten();
    // With the 100 ms settled after the move this makes 2.1 s, still inside the 3 s window.
    rig.world.clock.advance(2000);
    rig.pro.reorderOnDevice({9, 8, 7, 6, 5, 4, 3, 2, 1});
    rig.settle();
    // The order is still asked for inside the window; it is the reply that has no effect.
    EXPECT_EQ(rig.written(), QStringList{"P13/2 []"});
    EXPECT_EQ(chainOf(p), (std::vector<int>{1, 6, 2, 3, 9, 4, 8, 7, 5}));

    // Later the amplifier's order is taken.
    rig.world.clock.advance(3000);
    rig.pro.reorderOnDevice({9, 8, 7, 6, 5, 4, 3, 2, 1});
    rig.settle();
    EXPECT_EQ(chainOf(p), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));

    // An order that is not a permutation of 1..9 leaves the chain as it is.
    rig.pro.reorderOnDevice({9, 9, 7, 6, 5, 4, 3, 2, 1});
    rig.settle();
    EXPECT_EQ(chainOf(p), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // The three identifiers differ from the start of the current chain, so applying even part of
    // the list would show.
    rig.amp.sendRaw(SimulatedAmp::proReply(13, 2, {9, 1, 2, 3}));  // fewer ids than its count
    rig.settle();
    EXPECT_EQ(chainOf(p), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_P(PlugProEndToEnd, AWholePresetGoesOutWithVolumeSlotsAndChain) {
    Rig rig(GetParam());
    rig.connect();
    rig.world.control().sendFullPresetSettings();
    rig.settle();
    const QStringList sent = rig.written();
    // first() and last() need a list that is not empty.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.first().startsWith("CC 73=")) << "the channel volume first";
    EXPECT_TRUE(sent.last().startsWith("P13/1 [9,")) << "the chain order last";
    // Every slot's state message, in chain order.
    QStringList states;
    // The "=" is part of the match, so "CC 1=" does not also catch controllers such as 10 or 106.
    // Only the controller is kept, because the values depend on the random preset.
    for (const QString& s : sent)
        for (int k = 1; k <= 9; ++k)
            if (s.startsWith(QStringLiteral("CC %1=").arg(k))) states << s.section('=', 0, 0);
    QStringList expected;
    for (NuxFXID id : rig.current().chain()) expected << QStringLiteral("CC %1").arg(id.toInt());
    EXPECT_EQ(states, expected);
    // The amplifier ends up with the program's effects, their states, volume and chain.
    const NuxData held = rig.amp.payload(rig.amp.currentChannel());
    const NuxData mine = payloadOf(rig.current());
    // Bytes 1 to 9 are models and states, 84 is the volume and 89 to 97 the chain. Both sides
    // already agreed after connecting, so this shows that the full send does not disturb that.
    for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 84, 89, 90, 91, 92, 93, 94, 95, 96, 97})
        EXPECT_EQ(held[size_t(b)], mine[size_t(b)]) << "byte " << b;
}

TEST_P(PlugProEndToEnd, DeviceSettingsGoOutAndComeBack) {
    Rig rig(GetParam());
    rig.connect();
    PlugProCommunication& comm = rig.comm();
    // Each call must give exactly one packet. A treble of 60.5 is rounded up to 61. A tempo of 300
    // is split into two 7-bit numbers, 2 * 128 + 44, and travels with the drum switch and style 9
    // that the amplifier reported while connecting.
    struct Case {
        const char* what;
        std::function<void()> send;
        QString packet;
    } cases[] = {
        {"USB mode", [&] { comm.setUsbAudioMode(3); }, "CC 88=3"},
        {"USB recording", [&] { comm.setUsbInputVolume(40); }, "CC 86=40"},
        {"USB playback", [&] { comm.setUsbOutputVolume(41); }, "CC 87=41"},
        {"USB dry/wet", [&] { comm.setUsbDryWet(42); }, "CC 89=42"},
        {"mic level", [&] { comm.setMicLevel(43); }, "CC 84=43"},
        {"mic mute", [&] { comm.setMicMute(true); }, "CC 85=1"},
        {"mic gate", [&] { comm.setMicNoiseGate(true); }, "CC 108=1"},
        {"mic gate sensitivity", [&] { comm.setMicNoiseGateSens(44); }, "CC 109=44"},
        {"mic gate decay", [&] { comm.setMicNoiseGateDecay(45); }, "CC 110=45"},
        {"Bluetooth mute", [&] { comm.setBTMute(true); }, "CC 90=1"},
        {"Bluetooth invert", [&] { comm.setBTInvert(false); }, "CC 91=0"},
        {"Bluetooth EQ group", [&] { comm.setBTEq(4); }, "CC 82=4"},
        {"store Bluetooth EQ group", [&] { comm.saveBTEQGroup(4); }, "P117/1 [68, 4]"},
        {"speaker EQ group", [&] { comm.setSpeakerEq(2); }, "CC 111=2"},
        {"store speaker EQ group", [&] { comm.saveSpeakerEQGroup(2); }, "P117/1 [69, 2]"},
        {"drum treble", [&] { comm.setDrumsTone(DrumsToneControl::treble, 60.5); }, "CC 106=61"},
        {"drum tempo with the whole drum state", [&] { comm.sendDrumsTempo(300); },
         "P25/1 [1, 9, 50, 50, 50, 50, 2, 44]"},
    };
    for (const Case& c : cases) {
        rig.world.clearWritten();
        c.send();
        rig.settle();
        EXPECT_EQ(rig.written(), QStringList{c.packet}) << c.what;
    }
    // Read from the simulated amplifier, which shows that the packets arrived there and were not
    // merely written.
    EXPECT_EQ(rig.pro.settingControls[88], 3);
    EXPECT_EQ(rig.pro.savedBTEQGroups, std::vector<int>{4});

    // A drum change on the amplifier is announced, asked for and read.
    rig.world.clearWritten();
    // Changed directly in the amplifier, so the program knows nothing of it until the notice
    // below.
    rig.amp.settings().drumStyle = 12;
    rig.amp.settings().drumTempo = 90;
    QSignalSpy changed(&rig.world.control(), &NuxDeviceControl::changed);
    rig.pro.drumsChangedOnDevice();
    rig.settle();
    // The notice only triggers the request; the new style and tempo come from the reply to it.
    EXPECT_EQ(rig.written(), QStringList{"P25/2 []"});
    EXPECT_EQ(rig.config().selectedDrumStyle, 12);
    EXPECT_EQ(rig.config().drumsTempo, 90.0);
    EXPECT_GE(changed.count(), 1);
    // The same request is part of the handshake, so its reply must not move the step counter once
    // the connection is complete.
    EXPECT_EQ(rig.comm().connectionStep(), 6) << "a late drum reply touches no step";
}

TEST_P(PlugProEndToEnd, EQGroupRepliesGoToTheirPendingRequest) {
    Rig rig(GetParam());
    rig.connect();
    PlugProCommunication& comm = rig.comm();
    SimulatedPlugProAmp::EQGroup eq;
    // Eleven values from 0 to 100 in steps of 10, so each band can be recognised by its number.
    for (int i = 0; i < 11; ++i) eq.bands[size_t(i)] = 10 * i;
    eq.invert = true;
    rig.pro.btEQ[0] = eq;

    // Each callback appends to its own list, so a second or missing answer shows in the size.
    std::vector<std::vector<int>> first, second;
    comm.requestBTEQData(0, [&](const std::vector<int>& b) { first.push_back(b); });
    comm.requestBTEQData(1, [&](const std::vector<int>& b) { second.push_back(b); });
    EXPECT_TRUE(comm.bluetoothEQPending());
    rig.settle();
    // Replacing a request does not take its packet back: both were written.
    EXPECT_EQ(rig.written(), (QStringList{"P27/2 [0]", "P27/2 [1]"}));
    // The replaced request is answered at once with no data, so its page never hangs.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].empty());
    // The first reply to arrive answers the pending request; the next finds none.
    ASSERT_EQ(second.size(), 1u);
    const std::vector<int>& bytes = second[0];
    ASSERT_EQ(bytes.size(), 16u);
    // 10 is the second value of group 0, the group asked for first, although it was delivered to
    // the callback of the second request.
    EXPECT_EQ(bytes[1], 10);
    EXPECT_EQ(bytes[12], 1) << "invert";
    EXPECT_EQ(bytes[15], 0xF7);
    EXPECT_FALSE(comm.bluetoothEQPending());

    // The page fills the device EQ from the delivered bands.
    rig.config().bluetoothEQ.setupFromNuxPayload(NuxData(bytes.begin(), bytes.begin() + 11));
    EXPECT_EQ(rig.config().bluetoothEQ.parameters()[0]->value(), -15.0);
    EXPECT_EQ(rig.config().bluetoothEQ.parameters()[5]->value(), 0.0);

    std::vector<std::vector<int>> speaker, replacedSpeaker;
    comm.requestSpeakerEQData(2, [&](const std::vector<int>& b) { replacedSpeaker.push_back(b); });
    comm.requestSpeakerEQData(3, [&](const std::vector<int>& b) { speaker.push_back(b); });
    // Checked before the clock moves: the replaced callback is answered inside the second request
    // call, not by a reply.
    EXPECT_EQ(replacedSpeaker, std::vector<std::vector<int>>{{}}) << "answered with no data";
    rig.settle();
    EXPECT_EQ(rig.written().last(), "P28/0 [3]");
    EXPECT_EQ(speaker.size(), 1u);
    EXPECT_EQ(replacedSpeaker.size(), 1u) << "and only once";
}

TEST_P(PlugProEndToEnd, TunerMessagesBothWays) {
    Rig rig(GetParam());
    rig.connect();
    auto& model = dynamic_cast<NuxMightyPlugPro&>(rig.model);
    std::vector<TunerData> seen;
    // Copies each record, because the stream hands out a pointer to data that later messages
    // change.
    QObject::connect(&model.getTunerDataStream(), &TunerDataStream::tunerData, &model,
                     [&](TunerData* d) { seen.push_back(*d); });
    PlugProCommunication& comm = rig.comm();
    TunerData& tuner = rig.config().tunerData;

    tuner.tunerMode = TunerMode::guitarStandard;
    tuner.referencePitch = 10;
    comm.tunerSetSettings(false);
    rig.settle();
    // The order is on, mode, reference pitch and mute, then three zeros; guitarStandard travels as
    // 2.
    EXPECT_EQ(rig.written(), QStringList{"P111/1 [0, 2, 10, 0, 0, 0, 0]"});
    EXPECT_FALSE(rig.pro.tuner.on);

    rig.pro.tuner = {true, 3, 12, true};  // bass mode, 442 Hz, muted
    rig.world.clearWritten();
    comm.requestTunerSettings();
    rig.settle();
    EXPECT_EQ(rig.written(), QStringList{"P111/0 [0, 0, 0, 0, 0, 0, 0]"});
    EXPECT_EQ(tuner.tunerMode, TunerMode::bass);
    EXPECT_EQ(tuner.referencePitch, 12);
    EXPECT_TRUE(tuner.muted);
    // The one announcement belongs to the reply. Sending settings earlier in the test announced
    // nothing.
    ASSERT_EQ(seen.size(), 1u);

    // An unknown mode falls back to chromatic and does not keep the bass mode read before.
    rig.pro.tuner.modeCode = 9;  // a mode no one knows
    comm.requestTunerSettings();
    rig.settle();
    EXPECT_EQ(tuner.tunerMode, TunerMode::chromatic);

    // Only the announcements of the reading and of controller 11 are to be counted.
    seen.clear();
    rig.pro.tunerReading(7, 5, 48);
    rig.amp.turnKnob(11, 1);  // the tuner state: nothing stored, listeners told
    rig.settle();
    EXPECT_EQ(tuner.note, 7);
    EXPECT_EQ(tuner.string, 5);
    EXPECT_EQ(tuner.pitch, 48);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_P(PlugProEndToEnd, LooperMessagesBothWays) {
    Rig rig(GetParam());
    rig.connect();
    PlugProCommunication& comm = rig.comm();
    LooperData& looper = rig.config().looperData;
    // Stays 0 on the Plug Pro, where no listener is connected.
    int told = 0;
    if (auto* space = dynamic_cast<NuxMightySpace*>(&rig.model))
        QObject::connect(&space->getLooperDataStream(), &LooperDataStream::looperData, space,
                         [&] { ++told; });

    // Record, stop, clear and undo are separate bits of controller 81: 1, 2, 4 and 8. The request
    // for the settings has to come last, because its reply is expected to carry the level and the
    // auto recording set by the cases before it.
    struct Case {
        const char* what;
        std::function<void()> send;
        QString packet;
    } cases[] = {
        {"record", [&] { comm.looperRecord(); }, "CC 81=1"},
        {"stop", [&] { comm.looperStop(); }, "CC 81=2"},
        {"clear", [&] { comm.looperClear(); }, "CC 81=4"},
        {"undo", [&] { comm.looperUndoRedo(); }, "CC 81=8"},
        {"auto record", [&] { comm.looperNrAr(true); }, "CC 107=1"},
        {"level", [&] { comm.looperVolume(70); }, "CC 80=70"},
        {"ask", [&] { comm.requestLooperSettings(); }, "P24/0 [0, 0, 0, 0, 0, 0, 0, 0]"},
    };
    for (const Case& c : cases) {
        rig.world.clearWritten();
        c.send();
        rig.settle();
        EXPECT_EQ(rig.written(), QStringList{c.packet}) << c.what;
    }
    // The settings reply: level, state 0x23 (state 3, redo offered), auto recording.
    EXPECT_EQ(looper.loopLevel, 70.0);
    EXPECT_EQ(looper.loopRecordMode, 1);
    rig.pro.looperStateOnDevice(0x23);
    rig.settle();
    // 0x23 is read as two halves: the lower one gives state 3, the upper one undo state 2.
    EXPECT_EQ(looper.loopState, 3);
    EXPECT_EQ(looper.loopUndoState, 2);
    // Only the Voviva Dovir has looper listeners.
    if (GetParam() == Space)
        EXPECT_GE(told, 5);
    else
        EXPECT_EQ(told, 0);
}

TEST_P(PlugProEndToEnd, ActiveChannelsBothWays) {
    Rig rig(GetParam());
    rig.connect();
    // Setting bit 1 in 0x55 gives 0x57, which is 87. The whole mask is sent, not just the changed
    // channel.
    rig.model.toggleChannelActive(1);  // 0x55 has channel 1 off
    rig.settle();
    EXPECT_EQ(rig.written(), QStringList{"CC 83=87"});
    // 5 is binary 101, so channels 0 and 2 remain and the rest are switched off, including channel
    // 1 from above.
    rig.amp.turnKnob(83, 5);
    rig.settle();
    EXPECT_EQ(rig.config().activeChannels,
              (std::vector<bool>{true, false, true, false, false, false, false}));
}

TEST_P(PlugProEndToEnd, SeveralPresetRepliesInOneNotification) {
    Rig rig(GetParam());
    rig.connect();
    // A preset whose payload holds 0x70 bytes (a switched-off effect number 48 would be
    // one), sent as its three pieces in a single notification.
    NuxData payload = rig.amp.payload(2);
    // 0x70 also stands in the header of the protocol's messages, so a reader that looked for this
    // value alone would cut the preset here.
    payload[47] = 0x70;  // unused bytes: the preset writes them back as 0
    payload[48] = 0x70;
    rig.amp.setPayload(2, payload);
    QByteArray all;
    // 113 bytes in pieces of 38 give 38, 38 and 37; the min below ends the last piece at byte 112.
    const int size = 38;
    for (int piece = 0; piece < 3; ++piece) {
        // The second number holds the count of pieces in its upper half and the index in its lower
        // half: 0x30, 0x31 and 0x32.
        std::vector<int> d{2, (3 << 4) | piece};
        for (int i = piece * size; i < std::min(113, (piece + 1) * size); ++i)
            d.push_back(payload[size_t(i)]);
        QByteArray reply = SimulatedAmp::proReply(11, 2, d);
        all +=
            piece == 0 ? reply : reply.mid(1);  // one BLE header; each message keeps its timestamp
    }
    rig.amp.sendRaw(all);
    rig.settle();
    NuxData expected = payload;
    expected[47] = expected[48] = 0;
    EXPECT_EQ(payloadOf(*rig.model.getPreset(2)), expected);
}

TEST(PlugProEndToEndFaults, TheCabinetNameLoopStopsAtTheLastCabinet) {
    Rig rig(PlugPro);
    // Every name reply comes twice; a stray reply for a position past the list arrives too.
    rig.amp.misbehave({SimulatedAmp::Misbehaviour::What::Duplicated,
                       [](const QByteArray& p) { return SimulatedAmp::isProCommand(p, 9, 2); },
                       -1});
    rig.world.connectAndSettle(3000);
    QStringList names;
    for (const QString& s : rig.written())
        if (s.startsWith("P9/2")) names << s;
    // The exact list shows that a doubled reply neither repeats a request nor skips a cabinet.
    EXPECT_EQ(names, repeat("P9/2 [%1]", 34, 53));
    rig.world.clearWritten();
    // 54 is one past the last position.
    rig.amp.sendRaw(SimulatedAmp::proReply(9, 2, {54, 0, 0, 0, 0, 0, 0, 0}));
    rig.settle();
    EXPECT_TRUE(rig.written().isEmpty()) << "nothing past position 53 is asked for";
    EXPECT_TRUE(rig.world.control().isConnectionComplete());
}

TEST_P(PlugProEndToEnd, ModelSettingsStoreThenSend) {
    Rig rig(GetParam());
    rig.connect();
    auto& model = dynamic_cast<NuxMightyPlugPro&>(rig.model);
    int announced = 0;
    QObject::connect(&model.getTunerDataStream(), &TunerDataStream::tunerData, &model,
                     [&](TunerData* d) {
                         EXPECT_EQ(d, &rig.config().tunerData) << "the record itself";
                         ++announced;
                     });
    // The cases build on each other: each tuner packet carries the whole stored state, so the mute
    // and the switch set in the second case are still there in the last tuner packet. The last
    // number is how many announcements the call makes.
    struct Case {
        const char* what;
        std::function<void()> call;
        QString packet;
        int announced;
    } cases[] = {
        {"tuner off: sent, not announced", [&] { model.tunerEnable(false); },
         "P111/1 [0, 2, 10, 0, 0, 0, 0]", 0},
        {"mute switches the tuner on", [&] { model.tunerMute(true); },
         "P111/1 [1, 2, 10, 1, 0, 0, 0]", 1},
        {"mode", [&] { model.tunerSetMode(TunerMode::bass); }, "P111/1 [1, 3, 10, 1, 0, 0, 0]", 1},
        {"reference", [&] { model.tunerSetReferencePitch(12); }, "P111/1 [1, 3, 12, 1, 0, 0, 0]",
         1},
        {"drum bass", [&] { model.setDrumsTone(DrumsToneControl::bass, 70, true); }, "CC 104=70",
         0},
        {"USB playback", [&] { model.setUsbPlaybackVol(33); }, "CC 87=33", 0},
    };
    for (const Case& c : cases) {
        rig.world.clearWritten();
        // Reset for each case, since the listener stays connected through the whole loop.
        announced = 0;
        c.call();
        rig.settle();
        EXPECT_EQ(rig.written(), QStringList{c.packet}) << c.what;
        EXPECT_EQ(announced, c.announced) << c.what;
    }
    EXPECT_EQ(model.drumsBass(), 70.0);
    EXPECT_EQ(rig.config().usbPlaybackVolume, 33);
    rig.world.clearWritten();
    // With false as the last argument the value is stored but not sent.
    model.setDrumsTone(DrumsToneControl::middle, 20, false);
    rig.settle();
    EXPECT_TRUE(rig.written().isEmpty());
    EXPECT_EQ(model.drumsMiddle(), 20.0);
    EXPECT_TRUE(model.tunerAvailable()) << "firmware of 2024";

    // A change notice with another sub-command asks for nothing.
    rig.amp.sendRaw(SimulatedAmp::proReply(126, 1, {25}));
    rig.settle();
    EXPECT_TRUE(rig.written().isEmpty());

    if (auto* space = dynamic_cast<NuxMightySpace*>(&rig.model)) {
        int looperEvents = 0;
        QObject::connect(&space->getLooperDataStream(), &LooperDataStream::looperData, space,
                         [&] { ++looperEvents; });
        space->looperNrAr(true);
        space->looperLevel(64);
        rig.settle();
        // Both packets are in one list because nothing was cleared between the two calls.
        EXPECT_EQ(rig.written(), (QStringList{"CC 107=1", "CC 80=64"}));
        // The model stores the value at once, without waiting for a reply.
        EXPECT_EQ(space->loopRecordMode(), 1);
        EXPECT_EQ(space->loopLevel(), 64.0);
        EXPECT_EQ(looperEvents, 0) << "nothing announced until the amplifier answers";
    }
}
