/*
 * Drives the device model against a simulated amplifier and checks which packets leave, in what
 * order and at what simulated time. A test usually builds a connected world, changes a preset, a
 * device setting or the amplifier's own knobs, runs the simulated clock and compares the recorded
 * writes as short texts. Nothing is sent by real time: queued work proceeds when the clock is run
 * or advanced, so a list read too early would be incomplete. Expected lists come from a helper
 * that restates the sending rules, or are written out literally. The world also lets a test hold
 * writes back or drop the link, which exposes queueing and interrupted waits.
 */
#include <gtest/gtest.h>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"

namespace {

using State = DeviceConnectionState;

// Gives the same text as packetText() does for a control change, so expected and recorded lists
// compare as strings.
QString cc(int number, int value) {
    return QStringLiteral("CC %1=%2").arg(number).arg(value);
}

// A connected world for one model whose recorded writes start after the connection.
struct Connected {
    // The order counts: the amplifier must exist before the world connects, and the writes are
    // cleared last, so that a test's list does not begin with the traffic of the connection.
    explicit Connected(Model m) : model(m) {
        amp = &world.addAmpFor(m);
        world.connectAndSettle(5000);
        world.clearWritten();
    }
    NuxDevice& device() { return world.model(model); }
    Preset& preset() { return *device().currentPreset(); }
    QStringList written() const { return packetTexts(world.written()); }
    // Finds the first parameter of the current amplifier effect that is, or is not, scaled by the
    // master volume. The result is null when the effect has none of that sort, and it belongs to
    // the effect selected at the time of the call.
    Parameter* ampParameter(bool scaled) {
        for (Parameter* p : preset().selectedEffect(device().amplifierSlotIndex())->parameters())
            if (p->scaledByMasterVolume() == scaled) return p;
        return nullptr;
    }

    SimulatedAmpWorld world;
    Model model;
    SimulatedAmp* amp = nullptr;
};

// What a slot sends when it is sent whole: its choice (or the shared slot state), its
// parameters, then its state on a separate enable control.
// The Rodu Vod kind carries the effect number and the slot state on one control change.
bool roduVodKind(Model m) {
    // The models listed here put effect number and on/off state into one control value. The
    // remaining models use 127 and 0 for the state.
    return m == PlugPro || m == Space || m == LiteMk2 || m == M8BTMk2;
}

// Rebuilds the expected packets from the preset as it is at the time of the call, so it has to be
// called after the edit under test. The master volume matters only for scaled parameters on models
// that emulate one.
QStringList slotMessages(Model m, NuxDevice& d, int slot, double masterVolume) {
    Preset& p = *d.currentPreset();
    const Processor* e = p.selectedEffect(slot);
    QStringList out;
    // A slot without an effect contributes no packets.
    if (!e) return out;
    // With one control for both, the state message already names the effect. It then takes the
    // place of the choice at the front and is left out at the end.
    const bool shared = e->midiCCSelectionValue() == e->midiCCEnableValue();
    const bool rodu = roduVodKind(m);
    // Six bits hold the effect number, which leaves 0x40 free to mean off. Effect 5 is sent as 5
    // when the slot is on and as 0x45 = 69 when it is off.
    const int nux = e->nuxIndex() & 0x3F;
    const QString state = rodu ? cc(e->midiCCEnableValue(), p.slotEnabled(slot) ? nux : nux | 0x40)
                               : cc(e->midiCCEnableValue(), p.slotEnabled(slot) ? 127 : 0);
    // A negative control number means the effect has no control for choosing it. With separate
    // controls, a slot offering a single effect sends no choice either, since there is nothing to
    // choose.
    if (e->midiCCSelectionValue() >= 0) {
        if (shared)
            out << state;
        else if (d.getPreset(0)->getEffectsForSlot(slot).size() > 1)
            out << cc(e->midiCCSelectionValue(), e->nuxIndex());
    }
    for (const Parameter* par : e->parameters()) {
        // Both conditions are needed: a parameter marked as scaled is still sent at its plain
        // value by a model that does not emulate the master volume.
        const bool scaled = d.masterVolumeEmulated() && par->scaledByMasterVolume();
        out << cc(par->midiCC(), scaled ? par->masterVolMidiValue(masterVolume) : par->midiValue());
    }
    // With separate controls the state follows the parameters, and a slot that cannot be switched
    // sends none.
    if (p.slotSwitchable(slot) && !shared) out << state;
    return out;
}

}  // namespace

// Comparing the whole list, not just looking for the packet, also proves that one edit produces
// exactly one write.
TEST(SendPath, AParameterEditBecomesItsControlChange) {
    for (Model m : allModels) {
        SCOPED_TRACE(modelName(m));
        Connected c(m);
        Parameter* p = c.ampParameter(false);
        ASSERT_NE(p, nullptr);
        c.preset().setParameterValue(p, 23.0);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(), QStringList{cc(p->midiCC(), p->formatter()->valueToMidi7Bit(23.0))});
    }
}

// The level sent is the parameter's value times the master volume: 80 at 50 percent goes out as
// 40, and a later edit to 60 goes out as 30. The edit must leave the master volume itself at 50.
TEST(SendPath, ScaledParametersFollowTheEmulatedMasterVolume) {
    for (Model m : {PlugAir, M8BT, M2040, Lite}) {
        SCOPED_TRACE(modelName(m));
        Connected c(m);
        Parameter* p = c.ampParameter(true);
        ASSERT_NE(p, nullptr);
        c.preset().setParameterValue(p, 80.0, false);
        c.world.control().setMasterVolume(50.0);
        c.world.clock.runDue();
        // Setting the master volume sends the amplifier level at once.
        const QString level = cc(p->midiCC(), p->formatter()->valueToMidi7Bit(40.0));
        EXPECT_TRUE(c.written().contains(level));
        // Drops the packets of the master volume change, so that the next comparison sees the edit
        // alone.
        c.world.clearWritten();
        c.preset().setParameterValue(p, 60.0);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(), QStringList{cc(p->midiCC(), p->formatter()->valueToMidi7Bit(30.0))});
        EXPECT_EQ(c.world.control().masterVolume(), 50.0);
    }
}

// On this model the number is the preset's own volume, mapped from the range -12 to 12 onto 0 to
// 100: (6 + 12) / 24 * 100 = 75 on control 73. No amplifier parameter is rescaled or sent.
TEST(SendPath, TheMasterVolumeOfARoduVodIsTheChannelVolume) {
    Connected c(PlugPro);
    c.world.control().setMasterVolume(6.0);
    c.world.clock.runDue();
    EXPECT_EQ(c.preset().volume(), 6.0);
    EXPECT_EQ(c.written(), QStringList{cc(73, 75)});
    EXPECT_EQ(c.world.control().masterVolume(), 6.0);
}

TEST(SendPath, TheMasterVolumeWithoutAnAmplifierIsOnlyKept) {
    SimulatedAmpWorld world;
    world.control().setDeviceIndex(M8BT);
    // Starts at a value that is not expected, so a signal that fails to arrive is noticed. The
    // receiver is declared later and destroyed earlier, which ends the connection before the
    // captured variable goes away.
    double announced = -1;
    QObject receiver;
    QObject::connect(&world.control(), &NuxDeviceControl::masterVolumeChanged, &receiver,
                     [&](double v) { announced = v; });
    world.control().setMasterVolume(35.0);
    world.clock.runDue();
    EXPECT_EQ(world.control().masterVolume(), 35.0);
    EXPECT_EQ(announced, 35.0);
    EXPECT_TRUE(world.ble->writes().empty());
}

TEST(SendPath, NothingIsQueuedWithoutAConnectedAmplifier) {
    SimulatedAmpWorld world;
    // One world serves all the models in turn, so anything a single model left in the queue would
    // still be counted at the end.
    for (Model m : allModels) {
        world.control().setDeviceIndex(m);
        Preset& p = *world.model(m).currentPreset();
        const int slot = world.model(m).amplifierSlotIndex();
        // The edits cover a parameter, an effect choice, a slot state, a channel and the drums,
        // each of which sends packets when an amplifier is connected.
        p.setParameterValue(p.selectedEffect(slot)->parameters().front(), 11.0);
        p.setSelectedEffectForSlot(slot, 1, true);
        p.setSlotEnabled(0, false, true);
        world.model(m).setSelectedChannel(2, true, true, true);
        world.model(m).setDrumsEnabled(true);
    }
    world.clock.runDue();
    // An empty write list is not enough, because without a link packets could sit in the queue and
    // go out at the next connection. The queue count rules that out.
    EXPECT_EQ(BLEMidiHandler::instance().bleController().queuedPacketCount(), 0);
    EXPECT_TRUE(world.ble->writes().empty());
}

// Sending a received value back would be an echo to the knob being turned, so the change has to
// reach the preset and the display but not the queue.
TEST(SendPath, AKnobTurnedOnTheAmplifierUpdatesThePresetWithoutAnEcho) {
    for (Model m : allModels) {
        SCOPED_TRACE(modelName(m));
        Connected c(m);
        int redraws = 0;
        QObject receiver;
        QObject::connect(&c.device(), &NuxDevice::modelChanged, &receiver, [&] { ++redraws; });
        // A scaled parameter takes the byte as it is: the master volume does not divide it.
        c.world.control().setMasterVolume(50.0);
        c.world.clock.runDue();
        // The master volume change sends packets of its own, which must not be taken for an echo.
        c.world.clearWritten();
        // Picks the scaled level on models that emulate a master volume, where a wrong conversion
        // would show, and an ordinary parameter on the others.
        Parameter* p = c.ampParameter(c.device().masterVolumeEmulated());
        ASSERT_NE(p, nullptr);
        c.amp->turnKnob(p->midiCC(), 100);
        c.world.clock.advance(100);
        EXPECT_EQ(p->midiValue(), 100);
        // The counter was connected before the master volume changed, so the two steps together
        // may cause one redraw and no more.
        EXPECT_EQ(redraws, 1);
        EXPECT_TRUE(c.written().isEmpty()) << c.written().join(", ").toStdString();
    }
}

TEST(SendPath, OneControlOfTheRoduVodSelectsTheEffectAndSwitchesTheSlot) {
    Connected c(PlugPro);
    const int slot = c.device().amplifierSlotIndex();
    const int control = c.preset().selectedEffect(slot)->midiCCEnableValue();
    // 0x45 is 0x40 | 5: effect 5 with the off bit set. The effect must be selected even though the
    // slot goes off.
    c.amp->turnKnob(control, 0x45);
    c.world.clock.runDue();
    EXPECT_EQ(c.preset().selectedEffect(slot)->nuxIndex(), 5);
    EXPECT_FALSE(c.preset().slotEnabled(slot));
    // The same number without the off bit switches the slot on and leaves the effect as it was.
    c.amp->turnKnob(control, 0x05);
    c.world.clock.runDue();
    EXPECT_EQ(c.preset().selectedEffect(slot)->nuxIndex(), 5);
    EXPECT_TRUE(c.preset().slotEnabled(slot));
    EXPECT_TRUE(c.written().isEmpty());
}

// Choice and state are independent here: choosing effect 2 in a slot that is off must not switch
// it on, and switching it on must not be answered with a packet.
TEST(SendPath, SeparateControlsSelectAndSwitchOnTheLegacyKinds) {
    Connected c(PlugAir);
    const int slot = 4;  // modulation
    const Processor* e = c.preset().selectedEffect(slot);
    const int enable = e->midiCCEnableValue(), select = e->midiCCSelectionValue();
    // With a shared control the two knob turns below would overwrite each other and prove nothing.
    ASSERT_NE(enable, select);
    c.amp->turnKnob(enable, 0);
    c.amp->turnKnob(select, 2);
    c.world.clock.runDue();
    EXPECT_FALSE(c.preset().slotEnabled(slot));
    EXPECT_EQ(c.preset().getSelectedEffectForSlot(slot), 2);
    c.amp->turnKnob(enable, 127);
    c.world.clock.runDue();
    EXPECT_TRUE(c.preset().slotEnabled(slot));
    EXPECT_TRUE(c.written().isEmpty());
}

// The Rodu Vod kinds tested change channel with a program change, the legacy ones with a control
// change whose number depends on the model.
TEST(SendPath, ChannelChangesFromTheProgram) {
    struct Case {
        Model model;
        QString message;
    };
    for (const Case& k : {Case{PlugPro, "PC 3"}, Case{LiteMk2, "PC 3"}, Case{PlugAir, "CC 49=3"},
                          Case{M2040, "CC 78=3"}}) {
        SCOPED_TRACE(int(k.model));
        Connected c(k.model);
        // A preset name belongs to the channel it was loaded into, so the channel change must
        // clear it; it is set first to make that visible.
        c.world.control().setPresetName("Stored one");
        c.device().setSelectedChannel(3, true, true, false);
        c.world.clock.runDue();
        ASSERT_FALSE(c.written().isEmpty());
        // The channel change must go first, because packets that follow apply to the channel the
        // amplifier is then on. Later packets are not compared here.
        EXPECT_EQ(c.written().front(), k.message);
        EXPECT_EQ(c.amp->currentChannel(), 3);
        EXPECT_TRUE(c.world.control().presetName().isEmpty());
    }
}

TEST(SendPath, ChannelChangesFromTheAmplifier) {
    for (Model m : {PlugPro, PlugAir, M2040}) {
        SCOPED_TRACE(modelName(m));
        Connected c(m);
        c.amp->changeChannel(2);
        c.world.clock.runDue();
        EXPECT_EQ(c.device().selectedChannel(), 2);
        // Other packets may follow, such as the amplifier level on models that emulate a master
        // volume. What must be absent is a channel change sent back to the amplifier.
        for (const QString& w : c.written())
            EXPECT_FALSE(w.startsWith("PC") || w == cc(m == PlugAir ? 49 : 78, 2));
    }
}

// With channels 2 and 3 inactive, a report of 2 steps to 3 and then to 4. The program has to send
// that choice as well, or it and the amplifier would be on different channels.
TEST(SendPath, ReportedChannelsStepOverInactiveOnesOnTheLegacyModels) {
    Connected c(PlugAir);
    c.device().toggleChannelActive(2);
    c.device().toggleChannelActive(3);
    c.amp->changeChannel(2);
    c.world.clock.runDue();
    EXPECT_EQ(c.device().selectedChannel(), 4);
    EXPECT_EQ(c.written().front(), cc(49, 4)) << "the amplifier is moved on to the active channel";
    EXPECT_EQ(c.amp->currentChannel(), 4);

    c.world.clearWritten();
    // Channels 2, 3 and 6 are now inactive. Channel 6 is the last of seven, so the step from it
    // goes to 0.
    c.device().toggleChannelActive(6);
    c.amp->changeChannel(6);
    c.world.clock.runDue();
    EXPECT_EQ(c.device().selectedChannel(), 0) << "stepping wraps round to channel 0";

    // The Rodu Vod keeps its active channels on the amplifier: a report is taken as it is.
    Connected pro(PlugPro);
    pro.device().toggleChannelActive(2);
    pro.world.clock.runDue();
    // Seven active channels are 0x7F, and clearing the bit of channel 2 (value 4) leaves 0x7B =
    // 123.
    EXPECT_EQ(pro.written(), QStringList{cc(83, 0x7B)});
    pro.amp->changeChannel(2);
    pro.world.clock.runDue();
    EXPECT_EQ(pro.device().selectedChannel(), 2);
}

TEST(SendPath, AWholePresetReplacesWhatWaitsAndGoesOutSlotBySlot) {
    for (Model m : {PlugPro, PlugAir, LiteMk2, Lite}) {
        SCOPED_TRACE(modelName(m));
        Connected c(m);
        NuxDevice& d = c.device();
        // Turns one slot off, so that the expected list holds both forms of the slot state.
        c.preset().setSlotEnabled(1, false, false);
        // A write in flight and two waiting packets.
        c.world.ble->holdWrites(true);
        c.world.control().sendBLEData(NuxDeviceControl::createCCMessage(20, 1));
        c.world.control().sendBLEData(NuxDeviceControl::createCCMessage(21, 1));
        c.world.control().sendBLEData(NuxDeviceControl::createCCMessage(22, 1));
        // Emptying the queue removes controls 21 and 22, which the preset would overtake. Control
        // 20 was already handed to the link and cannot be recalled, so it heads the expected list.
        c.world.control().sendFullPresetSettings();
        c.world.ble->holdWrites(false);
        while (c.world.ble->heldWriteCount() > 0) c.world.ble->releaseHeldWrite();
        c.world.clock.advance(100);

        // The order is volume first, then the slots, then the order of the effects. A model that
        // emulates a master volume has no volume packet, since the level is part of the amplifier
        // slot.
        QStringList expected{cc(20, 1)};
        if (!d.masterVolumeEmulated())
            expected << cc(73, int((c.preset().volume() + 12) / 24 * 100));
        for (int slot = 0; slot < int(d.processorList().size()); ++slot)
            expected << slotMessages(m, d, slot, c.world.control().masterVolume());
        if (d.effectsReorderable()) {
            QStringList ids;
            // The message starts with the number of slots, 9, and then names the effect placed in
            // each slot from front to back.
            for (int slot = 0; slot < 9; ++slot)
                ids << QString::number(c.preset().getFXIDFromSlot(slot).toInt());
            expected << QStringLiteral("P13/1 [9, %1]").arg(ids.join(", "));
        }
        EXPECT_EQ(c.written(), expected);
    }
}

// The whole default preset of channel 0 as it leaves, per protocol kind, written out
// literally: the code's own rules must not compute the expectation.
TEST(SendPath, AWholePresetLeavesAsThesePacketsPerProtocolKind) {
    struct Case {
        Model model;
        QStringList packets;
    };
    // In the Rodu Vod lists 1 means effect 1 on and 65 = 0x41 means effect 1 off. For PlugPro the
    // slots leave in signal order, 5, 1, 6, 2, 3, 9, 4, 8, 7, which is the order the closing P13/1
    // packet reports. Control 73 at 0 stands for a volume of -12.
    const Case cases[] = {
        {PlugAir,
         {"CC 23=0", "CC 24=0", "CC 22=0", "CC 12=0", "CC 21=0", "CC 17=0", "CC 10=0", "CC 84=0",
          "CC 75=0", "CC 79=0", "CC 81=0", "CC 13=0", "CC 14=0", "CC 15=0", "CC 80=0", "CC 71=0",
          "CC 11=0", "CC 58=0", "CC 51=0", "CC 52=0", "CC 56=0", "CC 88=0", "CC 31=0", "CC 85=0",
          "CC 30=0", "CC 28=0", "CC 37=0", "CC 86=0", "CC 87=0", "CC 34=0", "CC 36=0"}},
        {PlugPro,
         {"CC 73=0",
          "CC 5=1",
          "CC 43=0",
          "CC 44=0",
          "CC 1=1",
          "CC 14=0",
          "CC 13=0",
          "CC 6=1",
          "CC 49=0",
          "CC 48=0",
          "CC 47=0",
          "CC 2=1",
          "CC 17=0",
          "CC 18=0",
          "CC 3=1",
          "CC 23=0",
          "CC 24=0",
          "CC 25=0",
          "CC 26=0",
          "CC 27=0",
          "CC 28=0",
          "CC 9=1",
          "CC 68=0",
          "CC 69=0",
          "CC 70=0",
          "CC 4=1",
          "CC 31=0",
          "CC 32=0",
          "CC 33=0",
          "CC 34=0",
          "CC 35=0",
          "CC 36=0",
          "CC 8=1",
          "CC 63=0",
          "CC 61=0",
          "CC 62=0",
          "CC 7=1",
          "CC 55=0",
          "CC 53=0",
          "CC 54=0",
          "P13/1 [9, 5, 1, 6, 2, 3, 9, 4, 8, 7]"}},
        {LiteMk2, {"CC 73=0",  "CC 5=65",  "CC 43=50", "CC 44=50", "CC 2=65",  "CC 17=75",
                   "CC 18=80", "CC 3=65",  "CC 23=65", "CC 24=70", "CC 25=50", "CC 26=65",
                   "CC 27=55", "CC 28=1",  "CC 9=65",  "CC 68=50", "CC 69=0",  "CC 70=100",
                   "CC 6=65",  "CC 49=39", "CC 48=60", "CC 47=32", "CC 7=65",  "CC 53=50",
                   "CC 54=50", "CC 55=50", "CC 8=65",  "CC 61=50", "CC 62=50", "CC 63=50"}},
        {Lite,
         {"CC 23=0", "CC 24=0", "CC 22=0", "CC 13=0", "CC 15=0", "CC 14=0", "CC 58=0", "CC 51=0",
          "CC 52=0", "CC 56=0", "CC 61=0", "CC 31=0", "CC 85=0", "CC 30=0", "CC 57=0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(modelName(k.model));
        Connected c(k.model);
        c.world.control().sendFullPresetSettings();
        c.world.clock.advance(100);
        EXPECT_EQ(c.written(), k.packets);
    }
}

TEST(SendPath, EffectChoiceSlotStateAndSlotMoves) {
    {
        Connected c(PlugAir);
        c.preset().setSelectedEffectForSlot(4, 1, true);
        c.world.clock.runDue();
        // Choosing an effect resends the whole slot, since the new effect brings its own
        // parameters. At a master volume of 100 the scaled values equal the plain ones.
        EXPECT_EQ(c.written(), slotMessages(PlugAir, c.device(), 4, 100.0));
        c.world.clearWritten();
        c.preset().setSlotEnabled(4, false, true);
        c.world.clock.runDue();
        // A change of state alone sends one packet and repeats no parameters.
        EXPECT_EQ(c.written(),
                  QStringList{cc(c.preset().selectedEffect(4)->midiCCEnableValue(), 0)});
    }
    {
        Connected c(PlugPro);
        const int slot = c.device().amplifierSlotIndex();
        // The choice is a position in the list, counted from 0, while the packet carries the
        // effect's own number: position 4 is sent as 5.
        c.preset().setSelectedEffectForSlot(slot, 4, true);
        c.world.clock.runDue();
        const QStringList sent = c.written();
        EXPECT_EQ(sent, slotMessages(PlugPro, c.device(), slot, 100.0));
        EXPECT_EQ(sent.front(), cc(3, 5)) << "the shared control goes first, and only once";
        EXPECT_EQ(sent.count(cc(3, 5)), 1);
        c.world.clearWritten();
        c.preset().setSlotEnabled(slot, false, true);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(), QStringList{cc(3, 5 | 0x40)});
        c.world.clearWritten();
        // This is a move and not an exchange: the effect in slot 0 goes to slot 8 and the others
        // advance by one, so 5, 1, 6, 2, 3, 9, 4, 8, 7 becomes 1, 6, 2, 3, 9, 4, 8, 7, 5. The
        // whole order leaves in one packet.
        c.preset().swapProcessorSlots(0, 8);
        c.world.clock.runDue();
        ASSERT_EQ(c.written().size(), 1);
        EXPECT_TRUE(c.written().front().startsWith("P13/1 [9, 1, 6, 2, 3, 9, 4, 8, 7, 5]"));
    }
}

// The amplifier stores the level it is playing. At a master volume of 60 a level of 80 is playing
// as 48, and storing that would make the reduction permanent. The sequence is therefore the full
// level of 80, a wait of 200 ms, the store, the read-back and finally 48 again.
TEST(SendPath, StoringAtALowMasterVolumeSendsFullLevelFirstAndTheUserLevelAfter) {
    Connected c(PlugAir);
    Parameter* level = c.ampParameter(true);
    c.preset().setParameterValue(level, 80.0, false);
    c.world.control().setMasterVolume(60.0);
    c.world.clock.runDue();
    c.world.clearWritten();
    // Taken before the store begins, so the wait can be measured from the request.
    const qint64 t0 = c.world.clock.nowMs();
    c.device().saveNuxPreset();
    c.world.clock.runDue();
    EXPECT_EQ(c.written(),
              QStringList{cc(level->midiCC(), level->formatter()->valueToMidi7Bit(80.0))});
    EXPECT_EQ(c.world.control().masterVolume(), 100.0) << "raised for the store only";
    // One millisecond short of the wait the store must not have gone out; the next step reaches
    // exactly 200.
    c.world.clock.advance(199);
    EXPECT_EQ(c.amp->stores(), 0);
    c.world.clock.advance(1);
    const auto writes = c.world.ble->writes();
    // Protects the indexes below. Write 0 is the raised level, followed by the store, the
    // read-back and the restored level.
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(packetText(writes[1].bytes), cc(127, 126));
    EXPECT_EQ(writes[1].startedMs, t0 + 200);
    // The stored channel is read back while the amplifier still plays it at full level.
    EXPECT_EQ(packetText(writes[2].bytes),
              QStringLiteral("L6 [%1]").arg(c.device().selectedChannel()));
    EXPECT_EQ(packetText(writes[3].bytes),
              cc(level->midiCC(), level->formatter()->valueToMidi7Bit(48.0)))
        << "the amplifier is given back the user's level";
    EXPECT_EQ(c.world.control().masterVolume(), 60.0);
    EXPECT_EQ(c.amp->stores(), 1);
}

// The wait exists to let a raised level take effect. At full level, or with the volume kept in the
// preset, nothing is raised, so the store leaves without the clock being advanced.
TEST(SendPath, StoringAtFullLevelOrOnARoduVodWaitsForNothing) {
    {
        Connected c(PlugAir);
        c.device().saveNuxPreset();
        c.world.clock.runDue();
        EXPECT_EQ(requestTexts(c.world.written()), QStringList{"L6 [0]"});
        EXPECT_EQ(c.written().front(), cc(127, 126));
    }
    {
        Connected c(PlugPro);
        c.device().setSelectedChannel(2, true, true, false);
        c.world.clearWritten();
        c.device().saveNuxPreset();
        c.world.clock.runDue();
        // The store names its channel (48, then 2) and the read-back asks for the same one. The
        // legacy store carries no channel.
        EXPECT_EQ(c.written(), (QStringList{"P117/1 [48, 2]", "P11/2 [2]"}));
        c.world.clock.advance(100);
        EXPECT_EQ(c.amp->stores(), 1);
    }
}

// The channel the amplifier stored is read back from it; the edits are on the amplifier
// now, so their Undo history stays (a read that replaces edits takes it).
TEST(SendPath, AStoredChannelKeepsItsUndoHistory) {
    for (const Model m : {PlugAir, PlugPro, LiteMk2}) {
        SCOPED_TRACE(modelName(m));
        Connected c(m);
        // The Rodu Vod kind's amplifier keeps the edits it is sent only with this part.
        const auto pro = m == PlugPro ? std::make_unique<SimulatedPlugProAmp>(*c.amp) : nullptr;
        // On emulating models this takes the longer road with the raised level, where the history
        // could also be lost.
        if (c.device().masterVolumeEmulated()) c.world.control().setMasterVolume(60.0);
        Preset& preset = c.preset();
        Parameter* p = c.ampParameter(c.device().masterVolumeEmulated());
        ASSERT_TRUE(p);
        const double old = p->value();
        // Chooses a value that differs from the old one whatever the default is, so the edit is a
        // real change.
        const double value = old > 50 ? 20.0 : 80.0;
        // The entry holds one function to apply the edit and one to take it back. The test does
        // not apply the edit itself, so the value checked below shows that add() runs the first.
        preset.changes().add({[&preset, p, value] { preset.setParameterValue(p, value); },
                              [&preset, p, old] { preset.setParameterValue(p, old); }});
        c.device().saveNuxPreset();
        // Long enough for the 200 ms wait, the store and the read-back that could clear the
        // history.
        c.world.clock.advance(1000);
        EXPECT_EQ(c.amp->stores(), 1);
        EXPECT_DOUBLE_EQ(p->value(), value);
        EXPECT_EQ(preset.changes().historySize(), 1u);
    }
}

// The link goes during the wait, when the master volume stands at 100. The level the user chose
// must come back although the store did not happen.
TEST(SendPath, AStoreInterruptedByALinkLossKeepsTheUsersLevel) {
    Connected c(PlugAir);
    c.world.control().setMasterVolume(30.0);
    c.device().saveNuxPreset();
    c.world.ble->dropLink(c.amp->config().deviceId);
    c.world.clock.advance(1000);
    EXPECT_EQ(c.world.control().masterVolume(), 30.0);
    EXPECT_EQ(c.amp->stores(), 0);
}

TEST(SendPath, AResetReloadsThePresetsAfterTwoWaits) {
    struct Case {
        Model model;
        QString command;
        QStringList reload;
    };
    QStringList proReload, airReload;
    for (int i = 0; i < 7; ++i) {
        // Seven channels are requested in ascending order. The two kinds differ in the request but
        // not in the sequence.
        proReload << QStringLiteral("P11/2 [%1]").arg(i);
        airReload << QStringLiteral("L6 [%1]").arg(i);
    }
    for (const Case& k :
         {Case{PlugPro, "P117/1 [50]", proReload}, Case{PlugAir, "CC 127=127", airReload},
          // Every channel is read again, one after the other (a decision of the Lite family).
          Case{Lite, "CC 127=127", {"L6 [0]", "L6 [1]", "L6 [2]"}}}) {
        SCOPED_TRACE(int(k.model));
        Connected c(k.model);
        // Each state is kept with its simulated time, so the two waits can be checked to the
        // millisecond.
        std::vector<std::pair<qint64, State>> states;
        QObject receiver;
        QObject::connect(&c.world.control(), &NuxDeviceControl::connectStatus, &receiver,
                         [&](State s) { states.emplace_back(c.world.clock.nowMs(), s); });
        const qint64 t0 = c.world.clock.nowMs();
        c.device().resetNuxPresets();
        c.world.clock.runDue();
        EXPECT_EQ(c.written().front(), k.command);
        // The count falls back at once, because the presets held so far no longer match the
        // amplifier after the reset.
        EXPECT_EQ(c.device().communication().presetsReceived(), 0);
        c.world.clock.advance(2999);
        EXPECT_TRUE(states.empty());
        // Ends the first wait of 3000 ms. The second begins here, and requests may not leave until
        // 6000 ms after the reset.
        c.world.clock.advance(1);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0], std::make_pair(t0 + 3000, State::connectionBegin));
        c.world.clearWritten();
        c.world.clock.advance(2999);
        EXPECT_TRUE(c.world.written().empty());
        // Runs past the end of the second wait, leaving time for the answers. The first write must
        // still have started at exactly 6000 ms.
        c.world.clock.advance(1000);
        EXPECT_EQ(c.world.ble->writes().front().startedMs, t0 + 6000);
        // The level sent at the end of loading is a control change and is filtered out here.
        EXPECT_EQ(requestTexts(c.world.written()), k.reload);
        EXPECT_EQ(states.back().second, State::presetsLoaded);
        EXPECT_EQ(c.amp->resets(), 1);
    }
}

// The link drops 1000 ms into the first wait. If the wait survived, the 10000 ms that follow would
// cover both steps and add a begin to the list.
TEST(SendPath, AResetWaitEndsWithItsLink) {
    Connected c(PlugPro);
    std::vector<State> states;
    QObject receiver;
    QObject::connect(&c.world.control(), &NuxDeviceControl::connectStatus, &receiver,
                     [&](State s) { states.push_back(s); });
    c.device().resetNuxPresets();
    c.world.clock.advance(1000);
    // Out of range: one still in range would be connected again, with a begin of its own.
    c.world.ble->clearAdvertisements();
    c.world.ble->dropLink(c.amp->config().deviceId);
    c.world.clock.advance(10000);
    EXPECT_EQ(states, std::vector<State>{State::disconnected});
}

// The legacy kind sends style, level and tempo as separate packets and limits the tempo to 40 to
// 240. The Rodu Vod kind sends a tempo change as one packet with the whole drum state and goes up
// to 300.
TEST(SendPath, DrumMachineMessagesPerProtocolKind) {
    {
        Connected c(PlugAir);
        NuxDevice& d = c.device();
        d.setDrumsEnabled(true);
        d.setDrumsStyle(3);
        d.setDrumsStyle(3);  // unchanged: nothing sent
        d.setDrumsLevel(50.0, true);
        // 30 is raised to 40, the bottom of the range, which gives 0 in both halves of the tempo
        // value.
        d.setDrumsTempo(30.0, true);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(), (QStringList{cc(122, 127), cc(123, 3), cc(98, 6), cc(99, 38),
                                            cc(6, 0), cc(38, 0)}))
            << "a level of 50 equals the stored 50: nothing is sent";
        EXPECT_EQ(d.drumsTempo(), 40.0);
        c.world.clearWritten();
        // 40 * 127 / 100 is 50.8, sent as 50. The tempo set next is limited to 240 and kept
        // without a packet, because its last argument is false.
        d.setDrumsLevel(40.0, true);
        d.setDrumsTempo(500.0, false);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(), QStringList{cc(125, 50)});
        EXPECT_EQ(d.drumsTempo(), 240.0);
    }
    {
        Connected c(PlugPro);
        NuxDevice& d = c.device();
        d.setDrumsEnabled(true);
        d.setDrumsLevel(62.5, true);
        // 120.5 is rounded to 121, and the level of 62.5 to 63 in both packets that carry it.
        d.setDrumsTempo(120.5, true);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(),
                  (QStringList{cc(77, 1), cc(79, 63), "P25/1 [1, 0, 63, 50, 50, 50, 0, 121]"}));
        c.world.clearWritten();
        // The limit of 300 is split into 2 * 128 + 44, which gives the closing 2, 44.
        d.setDrumsTempo(500.0, true);
        c.world.clock.runDue();
        EXPECT_EQ(c.written(), QStringList{"P25/1 [1, 0, 63, 50, 50, 50, 2, 44]"});
    }
}

// Reports for on/off and style go through the same device state as the program's own changes, so
// the test guards against sending them again.
TEST(SendPath, DrumStateReportedByTheAmplifierIsNotSentBack) {
    Connected c(PlugAir);
    c.amp->turnKnob(122, 127);
    c.amp->turnKnob(123, 7);
    c.world.clock.runDue();
    EXPECT_TRUE(c.device().drumsEnabled());
    EXPECT_EQ(c.device().selectedDrumStyle(), 7);
    EXPECT_TRUE(c.written().isEmpty());
}

TEST(SendPath, ResetToChannelDefaultsSendsTheChannelAndTheWholePreset) {
    Connected c(PlugPro);
    c.world.control().resetToChannelDefaults();
    c.world.clock.runDue();
    const QStringList sent = c.written();
    ASSERT_GE(sent.size(), 2);
    // The channel change must be ahead of the preset, so that the settings reach the intended
    // channel; the effect order closes the list.
    EXPECT_EQ(sent[0], "PC 0");
    EXPECT_EQ(sent[1], cc(73, int((c.preset().volume() + 12) / 24 * 100)));
    EXPECT_TRUE(sent.last().startsWith("P13/1"));
}

// Leaving the calibration right after a channel switch: a packet is still in its write
// slot, so the channel change waits in the queue. Emptying the queue for the preset
// must not take it along, or the preset lands on the channel the amplifier still has.
TEST(SendPath, ResetToChannelDefaultsKeepsItsChannelChangeBehindABusyLink) {
    Connected c(PlugPro);
    c.device().setSelectedChannel(2, false, false, false);
    c.world.ble->holdWrites(true);
    // Fills the write slot, so everything the reset sends has to pass through the queue.
    c.world.control().sendBLEData(NuxDeviceControl::createCCMessage(20, 1));
    c.world.clock.runDue();
    c.world.control().resetToChannelDefaults();
    c.world.clock.runDue();
    // The release count is bounded, so a link that did not drain would end in a failed check
    // rather than an endless loop. The clock runs after each release because that is when the next
    // packet can be handed over.
    for (int guard = 0; c.world.ble->heldWriteCount() > 0 && guard < 1000; ++guard) {
        c.world.ble->releaseHeldWrite();
        c.world.clock.runDue();
    }
    const QStringList sent = c.written();
    const qsizetype channel = sent.indexOf("PC 2");
    ASSERT_GE(channel, 0) << sent.join(", ").toStdString();
    // Being directly behind the channel change shows both that it survived the emptying of the
    // queue and that nothing came between.
    EXPECT_EQ(sent.indexOf(cc(73, int((c.preset().volume() + 12) / 24 * 100))), channel + 1)
        << "the preset follows the channel change";
    EXPECT_TRUE(sent.last().startsWith("P13/1"));
}

// A master-volume drag on the Vorove Dadu/Air sends its level on CC 81, the number the
// Rodu Vod family uses for looper commands. Here it is a value: while the link is busy
// only the newest level may wait, or a drag would queue every step.
TEST(SendPath, AMasterVolumeDragOnTheLegacyFamilyCoalesces) {
    Connected c(PlugAir);
    Parameter* p = c.ampParameter(true);
    ASSERT_NE(p, nullptr);
    // The test depends on this number: with another control the clash with the looper commands
    // would not be exercised.
    ASSERT_EQ(p->midiCC(), 81);
    c.world.ble->holdWrites(true);
    // Makes 101 changes while the link is held, from 0 to 100.
    for (int v = 0; v <= 100; ++v) c.world.control().setMasterVolume(v);
    c.world.clock.runDue();
    for (int guard = 0; c.world.ble->heldWriteCount() > 0 && guard < 1000; ++guard)
        c.world.ble->releaseHeldWrite();
    c.world.clock.runDue();
    const QStringList written = c.written();
    // One level may already be in the write slot and one may wait. A higher count means that
    // intermediate steps were queued.
    EXPECT_LE(written.filter(QStringLiteral("CC 81=")).size(), 2);
    // Merging must keep the newest level and not the first, or the amplifier would stay at an
    // earlier point of the drag.
    EXPECT_EQ(written.last(), cc(81, p->masterVolMidiValue(100.0)));
}

// The models that emulate a master volume scale their amplifier's level by it and send
// it on every channel change and at the end of the connection; some roads sent it twice
// (a channel the amplifier reported, the connection of the models that switch to their
// first channel themselves).
TEST(SendPath, TheAmplifierLevelGoesOutOncePerChange) {
    for (Model m : {PlugAir, M8BT, M2040, Lite}) {
        SCOPED_TRACE(modelName(m));
        // Connected is not used here because it clears the writes of the connection, which are the
        // first thing to be counted.
        SimulatedAmpWorld world;
        SimulatedAmp& amp = world.addAmpFor(m);
        NuxDevice& device = world.model(m);
        // Counts the level packets since the previous call and clears the record, so each step
        // below is counted alone. The 200 ms give a late second packet time to show up.
        const auto levelsSent = [&] {
            world.clock.advance(200);
            const Preset& p = *device.currentPreset();
            // The control number is looked up anew at each call, because another channel may use
            // another amplifier effect. If none is found, -1 matches no packet and the expected
            // count of 1 fails.
            int number = -1;
            for (Parameter* par : p.selectedEffect(device.amplifierSlotIndex())->parameters())
                if (par->scaledByMasterVolume()) number = par->midiCC();
            int n = 0;
            // The equals sign is part of the prefix, so that control 8 would not also count
            // packets of control 81.
            for (const QString& t : packetTexts(world.written()))
                if (t.startsWith(QStringLiteral("CC %1=").arg(number))) ++n;
            world.clearWritten();
            return n;
        };
        world.connectAndSettle(5000);
        ASSERT_TRUE(world.control().isConnectionComplete());
        EXPECT_EQ(levelsSent(), 1) << "the connection";
        device.setSelectedChannel(2, true, true, false);
        EXPECT_EQ(levelsSent(), 1) << "a channel chosen in the program";
        amp.changeChannel(1);
        EXPECT_EQ(levelsSent(), 1) << "a channel chosen on the amplifier";
        world.control().setMasterVolume(40);
        EXPECT_EQ(levelsSent(), 1) << "the master volume";
    }
}
