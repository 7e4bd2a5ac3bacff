/*
 * Runs whole connections between the device control and simulated amplifiers, and checks the
 * requests written, the states reported and what is kept, cleared or restored around them. A
 * typical case builds a SimulatedAmpWorld, adds an amplifier, sets any misbehaviour before
 * connecting, and then moves the world's clock; the amplifier's replies carry the model's
 * communication from step to step. Written packets are turned into short texts and compared with
 * the expected sequences. Time passes through that clock alone, which is why exact milliseconds
 * can be checked. The preference cases at the end work without a link: they write SharedPrefs and
 * read the control, or the other way round.
 */
#include <gtest/gtest.h>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/communication/PlugProCommunication.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

using State = DeviceConnectionState;
using Fault = SimulatedAmp::Misbehaviour::What;

// Records the connection-state stream.
struct StateLog {
    // The lambda holds this, and receiver is its context object, so the connection ends when the
    // log is destroyed. Create the log before the world connects, or connectionBegin is missed.
    explicit StateLog(NuxDeviceControl& control) {
        QObject::connect(&control, &NuxDeviceControl::connectStatus, &receiver,
                         [this](State s) { states.push_back(s); });
    }
    QObject receiver;
    std::vector<State> states;
};

// Both ends are included: repeat("L6 [%1]", 0, 6) gives seven texts, "L6 [0]" to "L6 [6]". If from
// is greater than to, the list is empty.
QStringList repeat(const QString& pattern, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << pattern.arg(i);
    return out;
}

// The requests of a whole connection, in order, for each protocol kind.
QStringList plugAirSequence() {
    // The firmware request and the seven preset requests make up step 0, and L22 is step 1, as the
    // cases with lost replies below count them. The numbers in the texts are decimal: 67 is the
    // 0x43 and 66 the 0x42 that those replies carry as their first data byte.
    return QStringList{"fw"} + repeat("L6 [%1]", 0, 6) +
           QStringList{"L22 [0]", "L5 [67, 0, 0, 0, 0]", "L5 [66, 0, 0, 0, 0]"};
}
QStringList plugProSequence() {
    // Firmware and presets are again step 0 and P12/2 is step 1. The twenty P9/2 requests, 34 to
    // 53, and P20/2 fill steps 2 and 3, which leaves P25/2 as step 4 and P21/2 as step 5. The step
    // numbers expected in the fault cases depend on this order.
    return QStringList{"fw"} + repeat("P11/2 [%1]", 0, 6) + QStringList{"P12/2 []"} +
           repeat("P9/2 [%1]", 34, 53) + QStringList{"P20/2 []", "P25/2 []", "P21/2 []"};
}
QStringList liteMk2Sequence() {
    // The same as the middle of the sequence above, without the firmware request and the three
    // closing ones, so the first packet of this kind is a preset request.
    return repeat("P11/2 [%1]", 0, 6) + QStringList{"P12/2 []"} + repeat("P9/2 [%1]", 34, 53);
}

// Looks for the text anywhere in the console, so a part of a line is enough to match.
bool containsLine(const QString& text) {
    return DebugConsole::instance().text().contains(text);
}

}  // namespace

TEST(ConnectionSequence, FirstPacketsGoOutAfterTheOneSecondWait) {
    struct Case {
        Model model;
        std::vector<std::pair<qint64, QString>> first;  // time and packet
    };
    // Kinds that ask for the firmware send their first preset request 5 ms later. Lite and M2040
    // start with the presets and space them 80 ms apart: 1000, 1080, 1160. Each list holds just
    // the first packets; later ones are not compared.
    const std::vector<Case> cases = {
        {PlugAir, {{1000, "fw"}, {1005, "L6 [0]"}}},
        {PlugPro, {{1000, "fw"}, {1005, "P11/2 [0]"}}},
        {LiteMk2, {{1000, "P11/2 [0]"}}},
        {Lite, {{1000, "L6 [0]"}, {1080, "L6 [1]"}, {1160, "L6 [2]"}}},
        {M2040, {{1000, "L6 [0]"}, {1080, "L6 [1]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        SimulatedAmpWorld world;
        world.addAmpFor(c.model);
        world.start();
        // One millisecond short of the wait. The next 200 ms bring the clock to 1199, which takes
        // in the third Lite request at 1160 but not a fourth, due at 1240.
        world.clock.advance(999);
        EXPECT_TRUE(world.ble->writes().empty()) << "nothing is written during the wait";
        world.clock.advance(200);
        // The requests; the amplifier level sent at completion is left out here.
        std::vector<ScriptedBLEController::Write> writes;
        // On the Lite kind the level goes out while preset requests are still being sent, so
        // leaving it in would shift the positions compared below.
        for (const auto& w : world.ble->writes())
            if (!packetText(w.bytes).startsWith("CC")) writes.push_back(w);
        // More packets than listed may have gone out by now, so this asks for at least that many.
        // It has to be an ASSERT, because the loop would otherwise read past the end of writes.
        ASSERT_GE(writes.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(writes[i].startedMs, c.first[i].first) << i;
            EXPECT_EQ(packetText(writes[i].bytes), c.first[i].second) << i;
        }
    }
    // The exact bytes of the two firmware requests.
    SimulatedAmpWorld world;
    world.addAmpFor(PlugAir);
    // 1001 ms is just past the wait, so the request due at 1000 has been written and the one due
    // at 1005 has not.
    world.connectAndSettle(1001);
    EXPECT_EQ(world.written().front(), SimulatedAmp::packet({0x80, 0x80, 0xF0, 0x00, 0x11, 0x22,
                                                             0x30, 0x00, 0x00, 0x80, 0xF7}));
}

TEST(ConnectionSequence, EachKindRunsItsStepsAndReportsItsStatesInOrder) {
    struct Case {
        Model model;
        QStringList requests;
        std::vector<State> states;
    };
    // The number of preset requests differs by model: seven for the Plug and MkII kinds, three for
    // Lite and M8BT, eight for M2040. The order of the states differs too, since presetsLoaded
    // comes last where completion does not wait for the presets.
    const std::vector<Case> cases = {
        {PlugAir,
         plugAirSequence(),
         {State::connectionBegin, State::presetsLoaded, State::connectionComplete}},
        {PlugPro,
         plugProSequence(),
         {State::connectionBegin, State::presetsLoaded, State::connectionComplete}},
        {Space,
         plugProSequence(),
         {State::connectionBegin, State::presetsLoaded, State::connectionComplete}},
        {LiteMk2,
         liteMk2Sequence(),
         {State::connectionBegin, State::presetsLoaded, State::connectionComplete}},
        {M8BTMk2,
         liteMk2Sequence(),
         {State::connectionBegin, State::presetsLoaded, State::connectionComplete}},
        // The Lite kind is complete while its preset requests are still going out.
        {Lite,
         repeat("L6 [%1]", 0, 2),
         {State::connectionBegin, State::connectionComplete, State::presetsLoaded}},
        {M8BT,
         repeat("L6 [%1]", 0, 2),
         {State::connectionBegin, State::connectionComplete, State::presetsLoaded}},
        {M2040,
         repeat("L6 [%1]", 0, 7),
         {State::connectionBegin, State::connectionComplete, State::presetsLoaded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        SimulatedAmpWorld world;
        StateLog log(world.control());
        world.addAmpFor(c.model);
        world.connectAndSettle(5000);
        // Compares addresses: the control must have switched to the world's own object for this
        // model, not to an equal one.
        EXPECT_EQ(&world.control().device(), &world.model(c.model));
        // Whole lists are compared here and for the states, so an extra, repeated or misplaced
        // entry fails as well as a missing one.
        EXPECT_EQ(requestTexts(world.written()), c.requests);
        EXPECT_EQ(log.states, c.states);
        EXPECT_TRUE(world.control().isConnectionComplete());
        EXPECT_TRUE(world.model(c.model).presetsReady());
        EXPECT_TRUE(containsLine("Device connection complete"));
    }
}

TEST(ConnectionSequence, ChannelPresetsAreReadFromTheAmplifier) {
    // Each channel's dump is parsed into that channel's preset: what the amplifier holds
    // comes back byte for byte from the preset's own writer.
    for (Model m : {PlugAir, PlugPro, Lite, LiteMk2}) {
        SCOPED_TRACE(modelName(m));
        SimulatedAmpWorld world;
        NuxDevice& model = world.model(m);
        SimulatedAmp& amp = world.addAmpFor(m);
        std::vector<NuxData> expected;
        for (int ch = 0; ch < model.channelCount(); ++ch) {
            auto preset = model.getCustomPreset(ch);
            const int slot = model.amplifierSlotIndex();
            // Picks the slot's last effect and then sets that effect's first parameter to 10 times
            // the channel, giving 0, 10, 20 and so on. The channels therefore hold different data,
            // and a dump read into the wrong channel would show. The effect has to be chosen
            // first, because the parameter is taken from the selected one.
            preset->setSelectedEffectForSlot(slot, preset->getEffectsForSlot(slot).size() - 1,
                                             false);
            preset->setParameterValue(preset->selectedEffect(slot)->parameters()[0], 10 * ch,
                                      false);
            NuxData payload = preset->createNuxDataFromPreset();
            // The simulated amplifier is given the payload without the writer's first two bytes,
            // while expected keeps them, because it is compared with the full output of the same
            // writer.
            payload.erase(payload.begin(), payload.begin() + 2);
            amp.setPayload(ch, payload);
            expected.push_back(preset->createNuxDataFromPreset());
        }
        world.connectAndSettle(5000);
        for (int ch = 0; ch < model.channelCount(); ++ch) {
            NuxData got = model.getPreset(ch)->createNuxDataFromPreset();
            // The legacy amplifiers send 36 of the 40 payload bytes.
            const size_t compared = model.getPreset(ch)->qrDataLength() == 40 ? 38 : got.size();
            // 38 is the two leading bytes plus the 36 payload bytes that are sent; the last four
            // of the 40 never arrive and cannot be expected to match. For the other models the
            // whole of got is compared.
            EXPECT_TRUE(
                std::equal(got.begin(), got.begin() + compared, expected[size_t(ch)].begin()))
                << ch;
        }
    }
}

TEST(ConnectionSequence, RepeatedRepliesDoNotAdvanceOrRestartTheSteps) {
    for (Model m : {PlugAir, PlugPro, LiteMk2}) {
        SCOPED_TRACE(modelName(m));
        SimulatedAmpWorld world;
        StateLog log(world.control());
        SimulatedAmp& amp = world.addAmpFor(m);
        // With no request filter and a count of -1, the fault applies to the reply of every
        // request for the whole connection.
        amp.misbehave({Fault::Duplicated, {}, -1});
        world.connectAndSettle(8000);
        const QStringList expected = m == PlugAir   ? plugAirSequence()
                                     : m == PlugPro ? plugProSequence()
                                                    : liteMk2Sequence();
        // Every preset piece arrives twice, so each completed preset is read twice, and
        // every duplicate of a step's last reply finds the step already done.
        QStringList requests = requestTexts(world.written());
        // removeDuplicates keeps the first of equal texts, so the order in which requests were
        // first sent is still checked, while a repeated request is allowed.
        requests.removeDuplicates();
        EXPECT_EQ(requests, expected);
        EXPECT_EQ(log.states.front(), State::connectionBegin);
        // Only the start and the single completion are checked, not the whole list, since presets
        // that are read twice may be reported more than once.
        EXPECT_EQ(std::count(log.states.begin(), log.states.end(), State::connectionComplete), 1);
        // A finished sequence stands at the step count, one past the last step's index. A
        // duplicate that advanced the steps again would move it from there.
        EXPECT_EQ(world.model(m).communication().connectionStep(),
                  world.model(m).communication().connectionStepCount());
    }
}

TEST(ConnectionSequence, AReplyOfAnotherStepDoesNotEndTheRunningStep) {
    SimulatedAmpWorld world;
    SimulatedAmp& amp = world.addAmpFor(PlugAir);
    // The channel state reply never comes; a USB configuration reply arrives instead.
    amp.misbehave({Fault::Missing,
                   [](const QByteArray& p) { return SimulatedAmp::isLegacyCommand(p, 22); }, 1});
    // Step 0 has finished by now, and step 1 waits for the L22 reply that was dropped.
    world.connectAndSettle(3000);
    EXPECT_EQ(world.model(PlugAir).communication().connectionStep(), 1);
    // 0x43 is 67, the first byte of the L5 request that follows L22 in the sequence. It is a
    // well-formed reply that arrives too early, so the step must stay at 1 and no further request
    // may go out.
    amp.sendRaw(amp.legacyReply(5, {0x43, 1, 2, 3}));
    world.clock.advance(100);
    EXPECT_EQ(world.model(PlugAir).communication().connectionStep(), 1);
    EXPECT_FALSE(world.control().isConnectionComplete());
    EXPECT_EQ(requestTexts(world.written()).last(), "L22 [0]");
}

TEST(ConnectionSequence, AMissingReplyLeavesTheConnectionOpen) {
    struct Case {
        Model model;
        std::function<bool(const QByteArray&)> request;
        // The step at which the connection must still stand when the reply to request never comes.
        int step;
    };
    const std::vector<Case> cases = {
        {PlugAir, SimulatedAmp::isLegacyFirmwareRequest, 0},
        {PlugPro,
         [](const QByteArray& p) {
             // Drops the dump of preset 3 alone, which shows that a single missing preset out of
             // seven is enough to hold step 0.
             return SimulatedAmp::isProCommand(p, 11, 2) && quint8(p[8]) == 3;
         },
         0},
        {PlugPro, [](const QByteArray& p) { return SimulatedAmp::isProCommand(p, 21, 2); }, 5},
        {LiteMk2, [](const QByteArray& p) { return SimulatedAmp::isProCommand(p, 12, 2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        SimulatedAmpWorld world;
        StateLog log(world.control());
        world.addAmpFor(c.model).misbehave({Fault::Missing, c.request, -1});
        // Twenty seconds is four times what the complete connections above are given, so a step
        // that gave up waiting and moved on would be noticed.
        world.connectAndSettle(20000);
        EXPECT_EQ(world.model(c.model).communication().connectionStep(), c.step);
        EXPECT_FALSE(world.control().isConnectionComplete());
        EXPECT_EQ(std::count(log.states.begin(), log.states.end(), State::connectionComplete), 0);
    }
}

TEST(ConnectionSequence, ALateReplyStillContinuesTheSequence) {
    SimulatedAmpWorld world;
    StateLog log(world.control());
    world.addAmpFor(PlugPro).misbehave({Fault::Late, SimulatedAmp::isProFirmwareRequest, 1, 4000});
    // The firmware request goes out at 1000 and its reply is held back 4000 ms, so at 4900 nothing
    // may have followed. The next 5000 ms leave room for the reply and the rest of the sequence.
    world.connectAndSettle(4900);
    EXPECT_EQ(requestTexts(world.written()), QStringList{"fw"});
    world.clock.advance(5000);
    EXPECT_EQ(requestTexts(world.written()), plugProSequence());
    EXPECT_EQ(log.states.back(), State::connectionComplete);
}

TEST(ConnectionSequence, TruncatedAndForeignRepliesAreIgnored) {
    struct Case {
        Model model;
        Fault fault;
        // How many bytes of a reply are left when it is truncated; the Foreign cases pass 0.
        int keep;
        std::function<bool(const QByteArray&)> request;
        int step;
    };
    const auto proFirmware = SimulatedAmp::isProFirmwareRequest;
    const auto currentChannel = [](const QByteArray& p) {
        return SimulatedAmp::isProCommand(p, 12, 2);
    };
    const auto drums = [](const QByteArray& p) { return SimulatedAmp::isProCommand(p, 25, 2); };
    const auto state = [](const QByteArray& p) { return SimulatedAmp::isLegacyCommand(p, 22); };
    const auto preset = [](const QByteArray& p) { return SimulatedAmp::isLegacyCommand(p, 6); };
    // The step is the one whose reply is spoiled, and the connection must still be there at the
    // end. Where the preset reply itself is cut, PlugAir stays at step 0, but Lite is already at
    // step 1 because its sequence does not wait for the presets.
    const std::vector<Case> cases = {
        {PlugPro, Fault::Truncated, 9, proFirmware, 0},
        {PlugPro, Fault::Truncated, 9, currentChannel, 1},
        {PlugPro, Fault::Truncated, 12, drums, 4},
        {PlugPro, Fault::Foreign, 0, currentChannel, 1},
        {PlugAir, Fault::Truncated, 10, state, 1},
        {PlugAir, Fault::Truncated, 10, preset, 0},
        {PlugAir, Fault::Foreign, 0, SimulatedAmp::isLegacyFirmwareRequest, 0},
        {Lite, Fault::Truncated, 5, preset, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        SimulatedAmpWorld world;
        world.addAmpFor(c.model).misbehave({c.fault, c.request, -1, 0, c.keep});
        world.connectAndSettle(10000);
        EXPECT_EQ(world.model(c.model).communication().connectionStep(), c.step);
        // Presets belong to step 0 on the kinds that are held there, so they must not be ready
        // while it is unfinished. For cases held at a later step this condition holds whatever
        // presetsReady returns.
        EXPECT_FALSE(world.model(c.model).presetsReady() && c.step == 0);
    }
}

TEST(ConnectionSequence, TheWaitContinuesOnlyWhileTheSameLinkIsUp) {
    SimulatedAmpWorld world;
    StateLog log(world.control());
    SimulatedAmp& amp = world.addAmpFor(PlugPro);
    world.start();
    // Halfway through the one-second wait, so the link is lost with the wait still pending.
    world.clock.advance(500);
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    EXPECT_EQ(log.states, (std::vector<State>{State::connectionBegin, State::disconnected}));
    // The amplifier comes back 200 ms later: the wait starts again for the new link.
    world.clock.advance(200);
    BLEMidiHandler::instance().connectToDevice(BLEDevice{amp.config().deviceId, amp.config().name},
                                               [](const auto&) {});
    // The clock goes from 700 to 1699 and so passes 1000, where the first link's wait would have
    // ended. A wait that outlived its link would write here.
    world.clock.advance(999);
    EXPECT_TRUE(world.written().empty()) << "the first link's wait ended with it";
    world.clock.advance(1);
    EXPECT_EQ(requestTexts(world.written()), QStringList{"fw"});
    // 1700 is the 500 ms before the loss, the 200 ms without a link and a full new wait of 1000
    // ms.
    EXPECT_EQ(world.ble->writes().front().startedMs, 1700);
}

TEST(ConnectionSequence, DisconnectionClearsWhatBelongedToTheLink) {
    SimulatedAmpWorld world;
    StateLog log(world.control());
    std::vector<int> battery;
    QObject::connect(&world.control(), &NuxDeviceControl::batteryPercentage, &log.receiver,
                     [&](int b) { battery.push_back(b); });
    SimulatedAmp& amp = world.addAmpFor(PlugAir);
    world.connectAndSettle(3000);
    ASSERT_TRUE(world.control().isConnectionComplete());
    // The simulated amplifier reports 80 percent during the connection, so the 0 checked after the
    // loss is a real change.
    EXPECT_EQ(battery, std::vector<int>{80});
    // The name, the uuid and an undo entry are filled in first, because checking that they are
    // empty later would otherwise prove nothing. The two empty functions are enough to make
    // canUndo true.
    world.control().setPresetName("Crunch");
    world.control().setPresetUuid("u-1");
    Preset* preset = world.model(PlugAir).currentPreset();
    preset->changes().add({[] {}, [] {}});

    // Out of range for good: a lost amplifier still in range would be connected again.
    world.ble->clearAdvertisements();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    EXPECT_EQ(log.states.back(), State::disconnected);
    EXPECT_EQ(battery.back(), 0);
    EXPECT_TRUE(world.control().presetName().isEmpty());
    EXPECT_TRUE(world.control().presetUuid().isEmpty());
    EXPECT_FALSE(preset->changes().canUndo());
    EXPECT_EQ(world.model(PlugAir).communication().connectionStep(), 0);
    EXPECT_EQ(world.model(PlugAir).communication().presetsReceived(), 0);
    EXPECT_TRUE(containsLine("Device disconnected"));

    world.clearWritten();
    // A minute would hold four battery requests at the 15 second interval if the polling had
    // outlived the link.
    world.clock.advance(60000);
    EXPECT_TRUE(world.ble->writes().empty()) << "no battery request after the link is gone";
}

TEST(ConnectionSequence, BatteryIsPolledEvery15SecondsOnTheVoroveDaduOnly) {
    for (Model m : {PlugAir, M8BT}) {
        SimulatedAmpWorld world;
        world.addAmpFor(m);
        world.connectAndSettle(3000);
        // Removes the battery request that belongs to the connection sequence, so that just the
        // polled ones are counted. The 45 seconds that follow hold three polls 15 seconds apart.
        world.clearWritten();
        world.clock.advance(45000);
        const int requests = int(requestTexts(world.written()).count("L5 [66, 0, 0, 0, 0]"));
        EXPECT_EQ(requests, m == PlugAir ? 3 : 0) << int(m);
    }
}

TEST(ConnectionSequence, BatteryRepliesAreCheckedBeforeUse) {
    SimulatedAmpWorld world;
    std::vector<int> battery;
    QObject receiver;
    QObject::connect(&world.control(), &NuxDeviceControl::batteryPercentage, &receiver,
                     [&](int b) { battery.push_back(b); });
    SimulatedAmp& amp = world.addAmpFor(PlugAir);
    world.connectAndSettle(3000);
    // The connection has already reported a level of its own, which must not be counted with the
    // replies sent below.
    battery.clear();
    amp.sendRaw(amp.legacyReply(5, {0x42, 55, 0, 0, 0}));
    amp.sendRaw(amp.legacyReply(5, {0x42, 101, 0, 0, 0}));  // out of range
    amp.sendRaw(SimulatedAmp::withHeader(
        {0xF0, 0x01, 0x11, 0x22, 0x30, 0, 0x70, 5, 0x42, 60, 0x80, 0xF7}));  // byte 1 is not 0
    amp.sendRaw(SimulatedAmp::withHeader(
        {0xF0, 0x00, 0x11, 0x22, 0x30, 0, 0x70, 5, 0x42}));  // no level byte
    world.clock.runDue();
    // Of the four replies just the first is accepted, so the rejected ones must not emit anything,
    // not even a 0.
    EXPECT_EQ(battery, std::vector<int>{55});
}

TEST(ConnectionSequence, TheDeveloperHookSeesEveryPacketBeforeTheProtocol) {
    SimulatedAmpWorld world;
    SimulatedAmp& amp = world.addAmpFor(PlugAir);
    world.connectAndSettle(3000);
    std::vector<QByteArray> seen;
    int channelWhenSeen = -1;
    world.control().setDeveloperDataCallback([&](const QByteArray& p) {
        seen.push_back(p);
        // Overwritten on each call, so after two packets it holds the channel selected when the
        // second, empty one was seen. That is 5, because the first packet had been applied by
        // then.
        channelWhenSeen = world.model(PlugAir).selectedChannel();
    });
    // Sent with developer mode still off: the callback is set but must not be called.
    amp.changeChannel(4);
    world.clock.runDue();
    EXPECT_TRUE(seen.empty()) << "only in developer mode";
    world.control().setDeveloperMode(true);
    amp.changeChannel(5);
    amp.sendRaw(QByteArray());
    world.clock.runDue();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], SimulatedAmp::withHeader({0xB0, 49, 5}));
    EXPECT_EQ(channelWhenSeen, 5) << "the empty packet comes after the channel change was applied";
    EXPECT_EQ(world.model(PlugAir).selectedChannel(), 5);
}

TEST(ConnectionSequence, ConnectingAnotherModelMakesItCurrentAndStoresIt) {
    SimulatedAmpWorld world;
    world.control().setDeviceIndex(PlugPro);
    // An undo entry on the model that is about to be replaced, on a channel other than the first,
    // to show that the switch clears it there.
    Preset* proPreset = world.model(PlugPro).getPreset(2);
    proPreset->changes().add({[] {}, [] {}});
    std::vector<QString> order;
    QObject receiver;
    QObject::connect(&world.control(), &NuxDeviceControl::changed, &receiver, [&] {
        // Several changed signals in a row are stored as one, so that order[1] is the first
        // connection state however many of them came before it.
        if (order.empty() || order.back() != "changed") order.push_back("changed");
    });
    QObject::connect(&world.control(), &NuxDeviceControl::connectStatus, &receiver, [&](State s) {
        order.push_back(s == State::connectionBegin ? "begin" : "other");
    });
    // The name has text in front of the usual one, and the control must still recognise the Space
    // model and log the name in full.
    world.addAmp(SimulatedAmp::Config::forModel(world.model(Space), "xx VOVIVA DOVIR"));
    world.start();
    EXPECT_FALSE(proPreset->changes().canUndo());
    EXPECT_EQ(&world.control().device(), &world.model(Space));
    EXPECT_EQ(SharedPrefs::instance().getString("device", ""), "mighty_space");
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "changed");
    EXPECT_EQ(order[1], "begin");
    EXPECT_TRUE(containsLine("xx VOVIVA DOVIR connected"));
}

TEST(ConnectionSequence, AfterAManualScanFoundAmplifiersAreNoLongerConnected) {
    SimulatedAmpWorld world;
    // The adapter and the scan are started by hand here instead of through world.start, and the
    // amplifier appears after the manual scan has begun.
    world.ble->setAdapterState(BleAdapterState::on);
    BLEMidiHandler::instance().initBle();
    BLEMidiHandler::instance().startScanning();
    world.addAmpFor(PlugAir);
    world.clock.advance(3000);
    EXPECT_TRUE(containsLine("Devices found [NUX VOROVE DADU]"));
    EXPECT_FALSE(world.control().isConnected());
    // isConnected alone would also be false after a failed attempt; an empty request list shows
    // that none was made.
    EXPECT_TRUE(world.ble->connectRequests().isEmpty());
}

// A lost amplifier is looked for and connected again by itself, its connection run anew;
// another amplifier in range meanwhile does not take its place.
TEST(ConnectionSequence, ALostAmplifierIsConnectedAgainAndNoOtherTakesItsPlace) {
    SimulatedAmpWorld world;
    StateLog log(world.control());
    SimulatedAmp& lost = world.addAmpFor(PlugPro);
    world.connectAndSettle(6000);
    ASSERT_TRUE(world.control().isConnectionComplete());
    SimulatedAmp::Config otherConfig = SimulatedAmp::Config::forModel(world.model(Space));
    // A separate id, so that the connect requests can be told apart by amplifier.
    otherConfig.deviceId = QStringLiteral("aa:00:00:00:00:09");

    // The advertisement has to go before the link drops, or the amplifier would still be in range
    // and could be found again before the other one is added.
    world.ble->clearAdvertisements();
    world.ble->dropLink(lost.config().deviceId);
    world.clock.runDue();
    ASSERT_EQ(log.states.back(), State::disconnected);
    SimulatedAmp& other = world.addAmp(otherConfig);
    // A minute in which the other amplifier is the one in range: it must be neither connected nor
    // even asked.
    world.clock.advance(60000);
    EXPECT_FALSE(world.control().isConnected());
    EXPECT_FALSE(world.ble->connectRequests().contains(other.config().deviceId));

    lost.advertise();
    // The longest reconnect delay plus one full scan covers the worst moment for the amplifier to
    // return, just after a search has ended.
    world.clock.advance(BLEController::kReconnectDelaysMs.back() + BLEController::kScanDurationMs);
    // Moves on in steps of 100 ms, for at most 10 seconds, and stops as soon as the new connection
    // run is complete.
    for (int i = 0; i < 100 && !world.control().isConnectionComplete(); ++i)
        world.clock.advance(100);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_EQ(world.control().connectedDeviceName(), lost.config().name);
    EXPECT_EQ(&world.control().device(), &world.model(PlugPro));
    EXPECT_EQ(log.states.back(), State::connectionComplete);
}

TEST(DeviceControlPreferences, ModelVersionAndVolumeAreRestored) {
    struct Case {
        const char* name;
        std::function<void(SharedPrefs&)> prefs;
        Model model;
        int version;
        double volume;
    };
    // Without usable preferences the control falls back to PlugAir, version 1 and volume 100. An
    // unknown id, a value of the wrong type and a version outside the range each end at those same
    // defaults instead of failing.
    const std::vector<Case> cases = {
        {"first start", [](SharedPrefs&) {}, PlugAir, 1, 100.0},
        {"unknown model", [](SharedPrefs& p) { p.setString("device", "mighty_nothing"); }, PlugAir,
         1, 100.0},
        {"wrong type", [](SharedPrefs& p) { p.setInt("device", 3); }, PlugAir, 1, 100.0},
        {"first generation",
         [](SharedPrefs& p) {
             p.setString("device", "mighty_plug_air");
             p.setInt("deviceVersion", 0);
         },
         PlugAir, 0, 100.0},
        {"version out of range", [](SharedPrefs& p) { p.setInt("deviceVersion", 7); }, PlugAir, 1,
         100.0},
        {"8BT with its volume",
         [](SharedPrefs& p) {
             p.setString("device", "mighty_8bt");
             p.setDouble("volume", 40.0);
         },
         M8BT, 0, 40.0},
        {"shared id restores the Lite MkII",
         [](SharedPrefs& p) { p.setString("device", "mighty_lite2"); }, LiteMk2, 0, 0.0},
        // The Rodu Vod keeps its volume per preset: the stored one is not used.
        {"Rodu Vod ignores volume",
         [](SharedPrefs& p) {
             p.setString("device", "mighty_plug_pro");
             p.setDouble("volume", 40.0);
         },
         PlugPro, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAmpWorld world;
        // The order matters: the preferences are written first, then the old control is dropped,
        // and the next instance() builds a new one that reads them.
        c.prefs(SharedPrefs::instance());
        NuxDeviceControl::resetForTests();
        NuxDeviceControl& control = NuxDeviceControl::instance();
        EXPECT_EQ(&control.device(), control.devices().at(c.model).get());
        EXPECT_EQ(control.deviceFirmwareVersion(), c.version);
        EXPECT_EQ(control.masterVolume(), c.volume);
    }
}

TEST(DeviceControlPreferences, ChoosingAModelOrVersionByHandIsStored) {
    SimulatedAmpWorld world;
    NuxDeviceControl& control = world.control();
    // Each model gets an undo entry, so the check after the switch shows that all of them are
    // cleared and not just those of the model left or chosen.
    for (const auto& d : control.devices()) d->getPreset(0)->changes().add({[] {}, [] {}});
    control.setPresetName("Lead");
    control.setDeviceIndex(Lite);
    EXPECT_EQ(&control.device(), &world.model(Lite));
    EXPECT_EQ(SharedPrefs::instance().getString("device", ""), "mighty_lite");
    EXPECT_TRUE(control.presetName().isEmpty());
    for (const auto& d : control.devices()) EXPECT_FALSE(d->getPreset(0)->changes().canUndo());

    control.setDeviceIndex(PlugAir);
    EXPECT_EQ(control.deviceVersionsList(),
              (QStringList{"Vorove Dadu/Air v1.x", "Vorove Dadu/Air v2.x"}));
    // The version is a position in the list above: 0 is v1.x and 1 is v2.x.
    control.setDeviceFirmwareVersion(0);
    EXPECT_EQ(control.deviceFirmwareVersion(), 0);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(SharedPrefs::instance().getInt("deviceVersion", -1), 0);
    // An index with no model behind it is ignored, and the current model stays.
    control.setDeviceIndex(42);
    EXPECT_EQ(&control.device(), &world.model(PlugAir));
}
