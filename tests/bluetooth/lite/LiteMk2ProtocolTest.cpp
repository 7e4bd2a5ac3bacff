/*
 * Runs two MkII device models against a simulated amplifier on a simulated clock and compares the
 * packets, rendered as text, with exact lists. Connected fills the amplifier with a distinct
 * payload per channel, connects, and drops the connection's traffic from the record. A test then
 * edits the model and reads what was written, or turns a knob on the amplifier and reads the
 * model. The clock must be advanced between action and check, and the record cleared between
 * phases, so that each expected text covers one phase alone.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/NuxMighty8BTMk2.h"
#include "bluetooth/devices/NuxMightyLiteMk2.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/MightyMk2Preset.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedLiteMk2Amp.h"

// The Rodava Zedu RuDO and Radozi 8VE ZeVU against the simulated amplifier.
namespace {

using State = DeviceConnectionState;

const Model kModels[] = {LiteMk2, M8BTMk2};

// Joining the packets into one string checks their content, order and number in a single
// comparison, and a failure prints the whole sequence.
std::string joined(const QStringList& texts) {
    return texts.join(QStringLiteral(", ")).toStdString();
}

// A payload per channel that differs from the defaults in every slot and in its volume.
NuxData channelPayload(NuxDevice& model, int channel) {
    auto preset = model.getCustomPreset(channel);
    for (int slot = 0; slot < model.effectsChainLength(); ++slot) {
        const auto& effects = preset->getEffectsForSlot(slot);
        // Different channels start from different models: slot 1 asks for 1 on channel 0, 4 on
        // channel 1 and 7 on channel 2, each wrapped to the length of the list.
        const int pick = (3 * channel + slot) % int(effects.size());
        preset->setSelectedEffectForSlot(slot, pick, false);
        // Asks for off where channel plus slot is a multiple of 3, so channel 0 has slot 1 on and
        // slot 3 off.
        preset->setSlotEnabled(slot, (channel + slot) % 3 != 0, false);
        int v = 5 * (channel + 1) + slot;
        for (Parameter* p : effects[size_t(pick)]->parameters()) {
            // The running number is a percentage of the parameter's own range, so it suits
            // formatters with limits other than 0 to 100; a switch takes its parity instead. On
            // channel 0, slot 1 starts at 5 + 1 = 6, so its first parameter gets 19: 19% of the
            // range, or 1 for a switch.
            const ValueFormatter* f = p->formatter();
            v = (v + 13) % 101;
            preset->setParameterValue(
                p, f->isSwitch() ? v % 2 : f->min() + (f->max() - f->min()) * v / 100.0, false);
        }
    }
    // From -12 dB on channel 0 in steps of 3 up to +6 dB on channel 6, so a volume loaded into the
    // wrong channel is noticed.
    preset->setVolume(-12.0 + 3.0 * channel, false);
    NuxData data = preset->createNuxDataFromPreset();
    // The simulated amplifier stores bare payloads, without the two header bytes.
    data.erase(data.begin(), data.begin() + 2);
    return data;
}

struct Connected {
    // The payloads must be in place before connecting, because the connection is what reads them.
    // Clearing the records afterwards leaves written() with just the packets a test causes itself.
    explicit Connected(Model m) : model(world.model(m)), amp(world.addAmpFor(m)), device(amp) {
        for (int ch = 0; ch < model.channelCount(); ++ch)
            amp.setPayload(ch, channelPayload(model, ch));
        world.connectAndSettle(3000);
        world.ble->clearRecords();
    }
    std::string written() const { return joined(packetTexts(world.written())); }
    // Looked up at each call; a reference kept from before a channel switch still means the old
    // channel's preset.
    MightyMk2Preset& current() { return *static_cast<MightyMk2Preset*>(model.currentPreset()); }
    // Lets packets in both directions be delivered. Without it the checks would run before an edit
    // has gone out or a knob turn has come in.
    void settle() { world.clock.advance(50); }

    // Has to stay the first member: the others refer to objects the world owns, and members are
    // initialised in declaration order.
    SimulatedAmpWorld world;
    NuxDevice& model;
    SimulatedAmp& amp;
    SimulatedLiteMk2Amp device;
};

}  // namespace

// The MkII presets hold the Rodu Vod kind's twenty user cabinets, so the names the
// amplifier reports during the connection reach every channel, as on the Dururo Zaza Dez.
TEST(LiteMk2Protocol, UserCabinetNamesReachEveryChannel) {
    for (Model m : kModels) {
        // Connected is not used here because the cabinet names must be set before the connection
        // reads them.
        SimulatedAmpWorld world;
        NuxDevice& model = world.model(m);
        SCOPED_TRACE(model.productNameShort().toStdString());
        SimulatedAmp& amp = world.addAmpFor(m);
        SimulatedLiteMk2Amp device(amp);
        // First and last of the twenty. They land at positions 34 and 34 + 19 = 53 of the cabinet
        // list; the unset one at 35 shows as "...".
        device.userIRs[0] = {true, "My Cab"};
        device.userIRs[19] = {true, "Last IR"};
        world.connectAndSettle(3000);
        for (int ch = 0; ch < model.channelCount(); ++ch) {
            const auto& cabs = model.getPreset(ch)->getEffectsForSlot(model.cabinetSlotIndex());
            ASSERT_GT(cabs.size(), 53u);
            EXPECT_EQ(cabs[34]->name(), "My Cab") << "channel " << ch;
            EXPECT_EQ(cabs[35]->name(), "...") << "channel " << ch;
            EXPECT_EQ(cabs[53]->name(), "Last IR") << "channel " << ch;
        }
    }
}

// No firmware request: the presets one after another, each asked for when the previous
// one has arrived, then the current channel, then the twenty user cabinet names.
TEST(LiteMk2Protocol, TheConnectionSequencePacketByPacket) {
    for (Model m : kModels) {
        SimulatedAmpWorld world;
        NuxDevice& model = world.model(m);
        SCOPED_TRACE(model.productNameShort().toStdString());
        SimulatedAmp& amp = world.addAmpFor(m);
        SimulatedLiteMk2Amp device(amp);
        // Attached before connecting, otherwise the first state change would be missed.
        QSignalSpy states(&world.control(), &NuxDeviceControl::connectStatus);
        world.connectAndSettle(3000);

        QStringList expected;
        for (int ch = 0; ch < 7; ++ch) expected << QStringLiteral("P11/2 [%1]").arg(ch);
        expected << "P12/2 []";
        for (int k = 34; k <= 53; ++k) expected << QStringLiteral("P9/2 [%1]").arg(k);
        const auto writes = world.ble->writes();
        QStringList requests;
        std::vector<qint64> times;
        for (const auto& w : writes) {
            const QString t = packetText(w.bytes);
            // Keeps the requests, whose text starts with P. Other writes are left out of the
            // sequence and looked at separately at the end.
            if (t.startsWith('P')) {
                requests << t;
                times.push_back(w.startedMs);
            }
        }
        EXPECT_EQ(joined(requests), joined(expected));
        // One request is also compared as raw bytes, so the sequence does not rest on the text
        // rendering alone. The 11, 2, 0 in it are the numbers shown as "P11/2 [0]".
        EXPECT_EQ(writes.front().bytes,
                  SimulatedAmp::packet({0x80, 0x80, 0xF0, 0x43, 0x58, 0x70, 11, 2, 0, 0x80, 0xF7}));
        EXPECT_EQ(times.front(), 1000) << "right after the wait: there is no firmware request";
        // Strictly later start times: two requests starting in the same millisecond would mean the
        // second did not wait for the first answer.
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i], times[i - 1]) << "one at a time";
        EXPECT_TRUE(amp.unanswered().empty());

        ASSERT_EQ(states.count(), 3);
        EXPECT_EQ(states.at(0).at(0).value<State>(), State::connectionBegin);
        EXPECT_EQ(states.at(1).at(0).value<State>(), State::presetsLoaded);
        EXPECT_EQ(states.at(2).at(0).value<State>(), State::connectionComplete);
        EXPECT_EQ(model.communication().connectionStep(), 3);
        // The amplifier reports its channel, so nothing is sent back whole.
        for (const auto& w : writes)
            EXPECT_FALSE(packetText(w.bytes).startsWith("CC")) << packetText(w.bytes).toStdString();
    }
}

TEST(LiteMk2Protocol, EveryChannelIsLoadedWithItsVolume) {
    for (Model m : kModels) {
        Connected c(m);
        SCOPED_TRACE(c.model.productNameShort().toStdString());
        for (int ch = 0; ch < 7; ++ch) {
            // Writing the loaded preset out again must reproduce the amplifier's payload byte for
            // byte, which covers models, switches and parameters at once.
            NuxData got = c.model.getPreset(ch)->createNuxDataFromPreset();
            got.erase(got.begin(), got.begin() + 2);
            EXPECT_EQ(got, c.amp.payload(ch)) << ch;
            // The volume travels as a whole number; the values in these tests fit (number - 50) *
            // 0.24 dB. Channel 1's -9 dB would need 12.5, so it cannot come back exactly and a
            // tolerance of one step is allowed.
            EXPECT_NEAR(c.model.getPreset(ch)->volume(), -12.0 + 3.0 * ch,
                        0.24);  // its 0.24 dB step
        }
    }
}

TEST(LiteMk2Protocol, EditsBecomeTheirControlChanges) {
    for (Model m : kModels) {
        Connected c(m);
        SCOPED_TRACE(c.model.productNameShort().toStdString());
        MightyMk2Preset& p = c.current();

        // One control change carries the effect and the slot state (bit 6 = off).
        p.setSelectedEffectForSlot(1, 15, true);  // Touch Wah, 16
        c.settle();
        // Bit 6 is added to the effect number when the slot is off: 16 becomes 80. Selecting an
        // effect also sends all its parameters, in list order, which the loop below appends.
        QStringList expected{QStringLiteral("CC 2=%1").arg(p.slotEnabled(1) ? 16 : 16 | 0x40)};
        for (const Parameter* prm : p.selectedEffect(1)->parameters())
            expected << QStringLiteral("CC %1=%2").arg(prm->midiCC()).arg(prm->midiValue());
        EXPECT_EQ(c.written(), joined(expected));

        c.world.ble->clearRecords();
        p.setSlotEnabled(1, false, true);
        p.setParameterValue(p.selectedEffect(1)->parameters()[1], 33);
        p.setVolume(6.0, true);
        c.settle();
        // 80 is effect 16 with the off bit 64, and 75 is 50 + 6.0 / 0.24.
        EXPECT_EQ(c.written(), "CC 2=80, CC 18=33, CC 73=75");
        EXPECT_EQ(c.amp.payload(0)[2], 80) << "the amplifier stored the edit";

        c.world.ble->clearRecords();
        c.model.setSelectedChannel(4, true, true, false);
        c.settle();
        // A channel switch is a single program change, counted from 0; none of the channel's
        // contents are sent along.
        EXPECT_EQ(c.written(), "PC 4");
        EXPECT_EQ(c.amp.currentChannel(), 4);
    }
}

TEST(LiteMk2Protocol, KnobTurnsOnTheAmplifier) {
    for (Model m : kModels) {
        Connected c(m);
        SCOPED_TRACE(c.model.productNameShort().toStdString());
        MightyMk2Preset& p = c.current();
        // 0x52 is 64 + 18: bit 6 set for off, and effect number 18. The 11 below has bit 6 clear,
        // so that slot comes on.
        c.device.knob(2, 0x52);  // the EFX U-Vibe, off
        c.device.knob(6, 11);    // SCH-1, on
        c.device.knob(73, 25);   // -6 dB
        c.settle();
        EXPECT_EQ(p.selectedEffect(1)->name(), "U-Vibe");
        EXPECT_FALSE(p.slotEnabled(1));
        EXPECT_EQ(p.selectedEffect(4)->name(), "SCH-1");
        EXPECT_TRUE(p.slotEnabled(4));
        EXPECT_DOUBLE_EQ(p.volume(), -6.0);
        // Sent after the selection has settled, since the value is expected on the first parameter
        // of the newly selected effect.
        c.device.knob(17, 90);  // the U-Vibe's rate
        c.settle();
        EXPECT_DOUBLE_EQ(p.selectedEffect(1)->parameters()[0]->value(), 90.0);
        EXPECT_EQ(c.written(), "") << "nothing is echoed";

        // The amplifier's own channel switch.
        c.amp.changeChannel(5);
        c.settle();
        EXPECT_EQ(c.model.selectedChannel(), 5);
        EXPECT_EQ(c.written(), "");
    }
}

TEST(LiteMk2Protocol, DrumMessagesBothWays) {
    for (Model m : kModels) {
        Connected c(m);
        SCOPED_TRACE(c.model.productNameShort().toStdString());
        // The reference cast throws if the model lacks this interface, which fails the test right
        // here.
        auto& tone = dynamic_cast<DrumsTone&>(c.model);
        EXPECT_EQ(c.model.getDrumStylesCount(), 67);
        c.model.setDrumsEnabled(true);
        c.model.setDrumsStyle(12);
        c.model.setDrumsLevel(70.4, true);
        tone.setDrumsTone(DrumsToneControl::treble, 61.5, true);
        // With false the bass is stored without a control change of its own, and first reaches the
        // amplifier inside the packet that the tempo sends.
        tone.setDrumsTone(DrumsToneControl::bass, 30, false);
        c.model.setDrumsTempo(300, true);
        c.settle();
        // The last packet holds on/off, style, level, bass, middle, treble and the tempo in two
        // 7-bit parts: 300 = 2 * 128 + 44. The 50 is the middle, which was not set here. Fractions
        // are rounded on the wire, 70.4 to 70 and 61.5 to 62, while the model keeps 61.5.
        EXPECT_EQ(c.written(),
                  "CC 77=1, CC 78=12, CC 79=70, CC 106=62, P25/1 [1, 12, 70, 30, 50, 62, 2, 44]");
        EXPECT_DOUBLE_EQ(tone.drumsBass(), 30.0);
        EXPECT_DOUBLE_EQ(tone.drumsTreble(), 61.5);

        c.world.ble->clearRecords();
        c.amp.turnKnob(77, 0);
        c.amp.turnKnob(105, 20);
        c.settle();
        EXPECT_FALSE(c.model.drumsEnabled());
        EXPECT_DOUBLE_EQ(tone.drumsMiddle(), 20.0) << "the model's own record";
        EXPECT_EQ(c.written(), "");
    }
}

TEST(LiteMk2Protocol, TunerMessagesBothWays) {
    for (Model m : kModels) {
        Connected c(m);
        SCOPED_TRACE(c.model.productNameShort().toStdString());
        auto& tuner = dynamic_cast<Tuner&>(c.model);
        EXPECT_TRUE(tuner.tunerAvailable());
        std::vector<TunerData> seen;
        // Stores a copy of each announcement, so they can be checked afterwards by position and
        // not just by the latest state.
        QObject::connect(&tuner.getTunerDataStream(), &TunerDataStream::tunerData, &c.model,
                         [&](TunerData* d) { seen.push_back(*d); });

        tuner.tunerEnable(false);
        c.settle();
        EXPECT_EQ(c.written(), "P111/1 [0, 2, 10, 0, 0, 0, 0]");
        EXPECT_TRUE(seen.empty()) << "switching the tuner announces nothing";

        c.world.ble->clearRecords();
        tuner.tunerSetMode(TunerMode::chromatic);
        tuner.tunerSetReferencePitch(12);
        tuner.tunerMute(true);
        tuner.tunerRequestSettings();
        c.settle();
        // Each setter sends the whole settings: mode in second place, reference pitch in third,
        // mute in fourth. Earlier changes therefore show up again in later packets, as the 12 does
        // beside the mute. The first number is 1 for the setters, even after tunerEnable(false)
        // sent 0.
        EXPECT_EQ(c.written(),
                  "P111/1 [1, 0, 10, 0, 0, 0, 0], P111/1 [1, 0, 12, 0, 0, 0, 0], P111/1 [1, 0, 12, "
                  "1, 0, 0, 0], "
                  "P111/0 [0, 0, 0, 0, 0, 0, 0]");
        // The request's answer arrives as well.
        ASSERT_EQ(seen.size(), 4u);
        // The first three entries come from the setters in call order, so index 2 is the mute;
        // index 3 is the amplifier's answer to the request.
        EXPECT_TRUE(seen[2].muted);
        EXPECT_EQ(seen[3].referencePitch, 12);
        EXPECT_EQ(seen[3].tunerMode, TunerMode::chromatic);

        seen.clear();
        c.device.tunerReading(7, 3, 48);
        c.amp.turnKnob(12, 9);  // the Rodu Vod note number means nothing here
        c.settle();
        ASSERT_EQ(seen.size(), 4u) << "every tuner control change is announced";
        // Still 7: the 9 sent on control 12 has not replaced the note.
        EXPECT_EQ(seen.back().note, 7);
        EXPECT_EQ(seen.back().string, 3);
        EXPECT_EQ(seen.back().pitch, 48);
    }
}

TEST(LiteMk2Protocol, TheRadoziLooperBothWays) {
    Connected c(M8BTMk2);
    // The pointer cast gives null instead of throwing, so the same test can also show that the
    // Lite MkII lacks the interface.
    auto* looper = dynamic_cast<Looper*>(&c.model);
    ASSERT_NE(looper, nullptr);
    EXPECT_EQ(dynamic_cast<Looper*>(&c.world.model(LiteMk2)), nullptr)
        << "the Lite MkII has no looper";
    std::vector<LooperData> seen;
    QObject::connect(&looper->getLooperDataStream(), &LooperDataStream::looperData, &c.model,
                     [&](LooperData* d) { seen.push_back(*d); });

    looper->looperNrAr(true);
    looper->looperLevel(70);
    c.settle();
    EXPECT_EQ(c.written(), "CC 107=1, CC 80=70");
    EXPECT_EQ(looper->loopRecordMode(), 1);
    EXPECT_DOUBLE_EQ(looper->loopLevel(), 70.0);

    c.world.ble->clearRecords();
    seen.clear();
    looper->looperRecordPlay();
    looper->looperStop();
    looper->looperClear();
    looper->looperUndoRedo();
    c.world.clock.runDue();
    // All four commands use control 81, each with its own bit. A queue that kept just the newest
    // value per control would send the 8 alone and lose the other three.
    EXPECT_EQ(c.written(), "CC 81=1, CC 81=2, CC 81=4, CC 81=8")
        << "one-shot commands are never merged";

    c.world.ble->clearRecords();
    seen.clear();
    c.device.looperStateOnDevice(0x23);
    c.settle();
    ASSERT_FALSE(seen.empty());
    // One byte carries both states: 0x23 gives 3 from the low four bits as the loop state and 2
    // from the high four as the undo state.
    EXPECT_EQ(looper->loopState(), 3);
    EXPECT_EQ(seen.back().loopUndoState, 2);

    seen.clear();
    looper->requestLooperSettings();
    c.settle();
    EXPECT_EQ(c.written(), "P24/0 [0, 0, 0, 0, 0, 0, 0, 0]");
    // The request is announced once, when its answer arrives, and the level in it must be the one
    // the simulated looper holds.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].loopLevel, c.device.looper.level);
}

// The USB setters' exact bytes; the Radozi keeps no USB values.
TEST(LiteMk2Protocol, UsbSettings) {
    {
        // Each model gets its own block, so the first world is gone before the second one is
        // built.
        Connected c(LiteMk2);
        auto& lite = static_cast<NuxMightyLiteMk2&>(c.model);
        lite.setUsbMode(3);
        lite.setUsbRecordingVol(60);
        lite.setUsbPlaybackVol(40);
        lite.setUsbDryWetVol(10);
        c.settle();
        EXPECT_EQ(c.written(), "CC 88=3, CC 86=60, CC 87=40, CC 89=10");
        EXPECT_EQ(lite.mk2Config().usbMode, 3);
        EXPECT_EQ(lite.mk2Config().usbRecordingVolume, 60);
        EXPECT_EQ(lite.mk2Config().usbPlaybackVolume, 40);
        EXPECT_EQ(lite.mk2Config().usbDryWet, 10);
    }
    {
        Connected c(M8BTMk2);
        auto& bt = static_cast<NuxMighty8BTMk2&>(c.model);
        bt.setUsbMode(3);
        bt.setUsbPlaybackVol(40);
        c.settle();
        EXPECT_EQ(c.written(), "CC 88=3, CC 87=40");
    }
}

// Settings made while no amplifier is connected keep their value and send nothing.
TEST(LiteMk2Protocol, SettersWhileDisconnectedOnlyStore) {
    // No amplifier is added and nothing connects, so the setters run on models without a link.
    SimulatedAmpWorld world;
    auto& lite = static_cast<NuxMightyLiteMk2&>(world.model(LiteMk2));
    auto& bt = static_cast<NuxMighty8BTMk2&>(world.model(M8BTMk2));
    // The tuner counts as available only with a connection; the connected tuner test sees true for
    // the same call.
    EXPECT_FALSE(lite.tunerAvailable());
    lite.setUsbDryWetVol(80);
    lite.tunerSetReferencePitch(8);
    bt.setDrumsTone(DrumsToneControl::middle, 70, true);
    bt.looperLevel(20);
    // Gives a queued or delayed write time to appear; without this the empty record would prove
    // little.
    world.clock.advance(50);
    EXPECT_TRUE(world.written().empty());
    EXPECT_EQ(lite.mk2Config().usbDryWet, 80);
    EXPECT_EQ(lite.mk2Config().tunerData.referencePitch, 8);
    EXPECT_DOUBLE_EQ(bt.drumsMiddle(), 70.0);
    EXPECT_DOUBLE_EQ(bt.loopLevel(), 20.0);
}

// Decision: the channel volume travels in the QR text, so a preset shared between the
// two MkII models keeps it.
TEST(LiteMk2Protocol, AQRRoundTripKeepsTheChannelVolume) {
    // Only the 8BT MkII is connected. The Lite MkII model in the same world merely produces the QR
    // text, and its edits pass false so that they stay local.
    Connected c(M8BTMk2);
    NuxDevice& lite = c.world.model(LiteMk2);
    auto& source = *static_cast<MightyMk2Preset*>(lite.getPreset(0));
    // 4.8 dB is exactly 20 steps of 0.24, so it should be sent as 50 + 20 = 70.
    source.setVolume(4.8, false);
    source.setSelectedEffectForSlot(5, 3, false);
    const QString text = lite.channelToQR(0);
    ASSERT_FALSE(text.isEmpty());

    EXPECT_EQ(c.model.setupFromQRData(text), PresetQRError::Ok);
    c.settle();
    EXPECT_NEAR(c.current().volume(), 4.8, 0.24);
    EXPECT_EQ(c.current().selectedEffect(5)->name(), "Tape Echo");
    const std::string sent = c.written();
    // Importing sends the whole preset, so the volume is searched for within the traffic instead
    // of comparing the full list.
    EXPECT_NE(sent.find("CC 73=70"), std::string::npos) << sent;
}
