#include <QSignalSpy>

#include "bluetooth/ble/BLETestSupport.h"

using namespace ble_test;
using S = MidiSetupStatus;
using Packets = std::vector<BlePacket>;

namespace {

// An amplifier linked and ready, the handler initialised.
class WriteQueue : public BleFixture {
protected:
    void SetUp() override {
        BleFixture::SetUp();
        startWithAdapterOn();
        connectAmp();
        ctl->clearRecords();
    }
    // Releases held writes one by one until the queue is empty.
    void releaseAll() {
        for (int guard = 0; ctl->heldWriteCount() > 0 && guard < 1000; ++guard)
            ctl->releaseHeldWrite();
    }
};

const BlePacket kSysEx7 = bytes({0x80, 0x80, 0xF0, 7, 0x43, 0x58, 0x80, 0xF7});
const BlePacket kProgram7 = bytes({0x80, 0x80, 0xC0, 7});
BlePacket ccOnChannel2(int n, int v) {
    return bytes({0x80, 0x80, 0xB1, n, v});
}

struct CoalesceRow {
    const char* name;
    BlePacket inFlight;  // written first and held
    Packets queued;      // sent while it is held
    Packets written;     // what reaches the amplifier, in order
};
void PrintTo(const CoalesceRow& row, std::ostream* os) {
    *os << row.name;
}

class Coalescing : public WriteQueue, public ::testing::WithParamInterface<CoalesceRow> {};

TEST_P(Coalescing, WaitingControlChangesOfTheSameNumberAreReplaced) {
    const CoalesceRow& row = GetParam();
    ctl->holdWrites(true);
    handler().sendData(row.inFlight);
    for (const BlePacket& p : row.queued) handler().sendData(p);
    releaseAll();
    EXPECT_EQ(ctl->writtenPackets(), row.written);
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ble, Coalescing,
    ::testing::Values(CoalesceRow{"SameNumberAsThePacketInFlight",
                                  cc(7, 1),
                                  {cc(7, 10), cc(7, 20), cc(7, 30)},
                                  {cc(7, 1), cc(7, 30)}},
                      CoalesceRow{"OnlyWaitingPacketsOfThatNumber",
                                  cc(8, 1),
                                  {cc(7, 10), cc(9, 5), cc(7, 20)},
                                  {cc(8, 1), cc(9, 5), cc(7, 20)}},
                      CoalesceRow{"InterleavedNumbersKeepTheirNewestInArrivalOrder",
                                  kSysEx7,
                                  {cc(7, 1), cc(8, 1), cc(7, 2), cc(8, 2), cc(7, 3)},
                                  {kSysEx7, cc(8, 2), cc(7, 3)}},
                      CoalesceRow{"SysExAndProgramChangeWithThatByteStay",
                                  cc(1, 1),
                                  {kSysEx7, kProgram7, cc(7, 9)},
                                  {cc(1, 1), kSysEx7, kProgram7, cc(7, 9)}},
                      CoalesceRow{"OtherChannelsAreNotCoalesced",
                                  cc(1, 1),
                                  {ccOnChannel2(7, 1), ccOnChannel2(7, 2), cc(7, 3)},
                                  {cc(1, 1), ccOnChannel2(7, 1), ccOnChannel2(7, 2), cc(7, 3)}},
                      // Looper and store/reset commands each mean something: none may be lost.
                      CoalesceRow{"LooperCommandsAreNeverCoalesced",
                                  cc(1, 1),
                                  {cc(81, 1), cc(81, 2), cc(81, 1)},
                                  {cc(1, 1), cc(81, 1), cc(81, 2), cc(81, 1)}},
                      CoalesceRow{"StoreAndResetAreNeverCoalesced",
                                  cc(1, 1),
                                  {cc(127, 126), cc(127, 127)},
                                  {cc(1, 1), cc(127, 126), cc(127, 127)}},
                      CoalesceRow{
                          "ShortPacketsAreKept",
                          cc(1, 1),
                          {bytes({0x80, 0x80, 0xB0}), bytes({0x80, 0x80, 0xB0})},
                          {cc(1, 1), bytes({0x80, 0x80, 0xB0}), bytes({0x80, 0x80, 0xB0})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteQueue, OneSenderWritesWithoutResponseOneAtATime) {
    ctl->setWriteDurationMs(8);
    for (int i = 0; i < 5; ++i) handler().sendData(bytes({0x80, 0x80, 0xF0, i, 0xF7}));
    clock.advance(100);
    const auto writes = ctl->writes();
    ASSERT_EQ(writes.size(), 5u);
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_TRUE(writes[i].withoutResponse);
        EXPECT_TRUE(writes[i].ok);
        EXPECT_EQ(writes[i].startedMs, static_cast<qint64>(8 * i)) << "write " << i;
        if (i > 0) EXPECT_GE(writes[i].startedMs, writes[i - 1].doneMs);
    }
    EXPECT_EQ(linesContaining(QStringLiteral(
                  "[TonewellBLE] write characteristic bytes=5 withoutResponse=true")),
              5);
}

TEST_F(WriteQueue, ClearingDuringAWriteKeepsThePacketInFlightAndTheSameSender) {
    ctl->holdWrites(true);
    handler().sendData(cc(1, 1));
    handler().sendData(cc(2, 2));
    handler().sendData(cc(3, 3));
    handler().clearDataQueue();
    EXPECT_EQ(ctl->queuedPacketCount(), 1);
    handler().sendData(cc(4, 4));
    EXPECT_EQ(ctl->writes().size(), 1u);  // no second sender started
    releaseAll();
    EXPECT_EQ(ctl->writtenPackets(), (Packets{cc(1, 1), cc(4, 4)}));
}

// A drum tempo goes out as a parameter-number write of four control changes: the amplifier
// reads a data entry without its number, or a number without its data, as something else.
TEST_F(WriteQueue, ClearingDuringAParameterNumberWriteFinishesThatGroupOnly) {
    const Packets group{cc(98, 6), cc(99, 38), cc(6, 51), cc(38, 25)};
    for (size_t inFlight = 0; inFlight < group.size(); ++inFlight) {
        SCOPED_TRACE(inFlight);
        ctl->clearRecords();
        ctl->holdWrites(true);
        for (const BlePacket& p : group) handler().sendData(p);
        handler().sendData(cc(7, 1));
        for (size_t i = 0; i < inFlight; ++i) ctl->releaseHeldWrite();
        handler().clearDataQueue();
        releaseAll();
        EXPECT_EQ(ctl->writtenPackets(), group);
    }
}

TEST_F(WriteQueue, AFailedWriteIsRetriedABoundedNumberOfTimesThenDropped) {
    ctl->failNextWrites(BLEController::kMaxWriteAttempts,
                        QStringLiteral("GATT write not permitted"));
    QSignalSpy lost(&handler(), &BLEMidiHandler::packetLost);
    handler().sendData(cc(1, 1));
    handler().sendData(cc(2, 2));
    const auto writes = ctl->writes();
    ASSERT_EQ(writes.size(), static_cast<size_t>(BLEController::kMaxWriteAttempts) + 1);
    for (int i = 0; i < BLEController::kMaxWriteAttempts; ++i) EXPECT_EQ(writes[i].bytes, cc(1, 1));
    EXPECT_EQ(ctl->writtenPackets(), Packets{cc(2, 2)});
    EXPECT_EQ(linesContaining(QStringLiteral("GATT write not permitted")),
              BLEController::kMaxWriteAttempts);
    EXPECT_TRUE(printed(QStringLiteral("[TonewellBLE] write failed 4 times; packet dropped")));
    // The packet given up is told, so the window can tell it and read the amplifier back.
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).value<BlePacket>(), cc(1, 1));
}

// A write the central does not take is a link that does not answer: told after a while,
// and told again when the answer comes, whatever it is; a drop ends the wait too.
TEST_F(WriteQueue, AWriteLeftUnansweredIsToldAsAStallUntilAnAnswerOrTheDrop) {
    const struct {
        const char* name;
        std::function<void(ScriptedBLEController&)> end;
    } cases[] = {
        {"taken", [](ScriptedBLEController& c) { c.releaseHeldWrite(true); }},
        {"failed", [](ScriptedBLEController& c) { c.releaseHeldWrite(false); }},
        {"link lost", [](ScriptedBLEController& c) { c.dropLink(kAmpId); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy stalls(&handler(), &BLEMidiHandler::linkStalled);
        ctl->holdWrites(true);
        handler().sendData(cc(43, 75));
        clock.advance(BLEController::kWriteStallMs - 1);
        EXPECT_EQ(stalls.count(), 0) << "a write the link takes in time is no stall";
        clock.advance(1);
        ASSERT_EQ(stalls.count(), 1);
        EXPECT_TRUE(stalls.at(0).at(0).toBool());
        EXPECT_TRUE(handler().bleController().linkIsStalled());
        handler().sendData(cc(43, 80));
        clock.advance(10000);
        EXPECT_EQ(stalls.count(), 1) << "told once";
        c.end(*ctl);
        ASSERT_EQ(stalls.count(), 2);
        EXPECT_FALSE(stalls.at(1).at(0).toBool());
        EXPECT_FALSE(handler().bleController().linkIsStalled());
        ctl->holdWrites(false);
        while (ctl->heldWriteCount() > 0) ctl->releaseHeldWrite(true);
        TearDown();
        SetUp();
    }
}

TEST_F(WriteQueue, AWriteThatFailsOnceIsWrittenOnTheRetry) {
    ctl->failNextWrites(1);
    handler().sendData(cc(1, 1));
    EXPECT_EQ(ctl->writes().size(), 2u);
    EXPECT_EQ(ctl->writtenPackets(), Packets{cc(1, 1)});
}

TEST_F(WriteQueue, ARetriedPacketIsStillInFlightForCoalescing) {
    ctl->setWriteDurationMs(10);
    ctl->failNextWrites(1);
    handler().sendData(cc(7, 1));
    clock.advance(10);  // failed once, written again
    handler().sendData(cc(7, 2));
    clock.advance(100);
    EXPECT_EQ(ctl->writtenPackets(), (Packets{cc(7, 1), cc(7, 2)}));
}

TEST_F(WriteQueue, LinkLossDropsTheWaitingPacketsAndAReconnectStartsANewSender) {
    ctl->holdWrites(true);
    handler().sendData(cc(1, 1));
    handler().sendData(cc(2, 2));
    handler().sendData(cc(3, 3));
    ctl->dropLink(kAmpId);  // the held write fails with the link
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
    EXPECT_FALSE(ctl->isWriting());

    ctl->holdWrites(false);
    connectAmp();
    ctl->clearRecords();
    handler().sendData(cc(4, 4));
    EXPECT_EQ(ctl->writtenPackets(), Packets{cc(4, 4)});
}

TEST_F(WriteQueue, ThePacketInFlightSurvivesTheLinkLossUntilItsWriteEnds) {
    ctl->holdWrites(true);
    handler().sendData(cc(1, 1));
    handler().sendData(cc(2, 2));
    handler().sendData(cc(3, 3));
    int queuedAtLoss = -1;
    bool writingAtLoss = false;
    QObject::connect(&handler(), &BLEMidiHandler::statusChanged, [&](MidiSetupStatus s) {
        if (s != MidiSetupStatus::deviceDisconnected) return;
        queuedAtLoss = ctl->queuedPacketCount();
        writingAtLoss = ctl->isWriting();
    });
    handler().disconnectDevice();  // the link goes first, then its write fails
    EXPECT_EQ(queuedAtLoss, 1);
    EXPECT_TRUE(writingAtLoss);
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
    // The failed write is not tried again on a link that is gone.
    EXPECT_EQ(ctl->writes().size(), 1u);
}

TEST_F(WriteQueue, WithoutAnAmplifierPacketsAreDroppedSilently) {
    handler().disconnectDevice();
    ctl->clearRecords();
    DebugConsole::instance().clear();
    handler().sendData(cc(1, 1));
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
    EXPECT_TRUE(ctl->writes().empty());
    EXPECT_TRUE(DebugConsole::instance().text().isEmpty());
}

TEST_F(WriteQueue, AtMostTheValueInFlightAndTheNewestWaitPerNumber) {
    ctl->setWriteDurationMs(8);
    for (int v = 0; v < 100; ++v) {
        handler().sendData(cc(7, v));
        handler().sendData(cc(8, v));
        EXPECT_LE(ctl->queuedPacketCount(), 3);
        clock.advance(1);
    }
    clock.advance(100);
    const Packets written = ctl->writtenPackets();
    ASSERT_FALSE(written.empty());
    EXPECT_LE(written.size(), 100 / 8 + 3u);
    // The last values always arrive.
    EXPECT_EQ(written[written.size() - 2], cc(7, 99));
    EXPECT_EQ(written.back(), cc(8, 99));
}

}  // namespace

namespace {

// An amplifier that answers inside the write call, and a listener that queues more
// packets on each answer: the queue changes while its head is being written.
TEST_F(WriteQueue, PacketsQueuedByAListenerDuringAWriteAreHandledInOrder) {
    ctl->setWriteObserver([this](const QString& id, const BlePacket& p) {
        if (static_cast<quint8>(p[3]) == 1) ctl->notify(id, cc(100, 0));
    });
    int answers = 0;
    handler().registerDataListener([&](const BlePacket&) {
        ++answers;
        handler().sendData(cc(7, 1));
        handler().sendData(cc(8, 1));
        handler().sendData(cc(7, 2));
    });
    handler().sendData(cc(1, 1));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ctl->writtenPackets(), (Packets{cc(1, 1), cc(8, 1), cc(7, 2)}));
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
}

}  // namespace

namespace {

// Which numbers are commands depends on the protocol: on the legacy family CC 81 is a
// level that a volume drag sends hundreds of times, and only the newest may wait.
TEST_F(WriteQueue, OneShotNumbersFollowTheProtocolInUse) {
    ctl->holdWrites(true);
    handler().setOneShotControlChanges({127});
    handler().sendData(cc(1, 1));
    for (int v = 0; v < 50; ++v) handler().sendData(cc(81, v));
    handler().sendData(cc(127, 127));
    handler().sendData(cc(127, 127));
    releaseAll();
    EXPECT_EQ(ctl->writtenPackets(), (Packets{cc(1, 1), cc(81, 49), cc(127, 127), cc(127, 127)}));
}

TEST_F(WriteQueue, ChangingTheOneShotSetWhilePacketsWaitKeepsTheQueueConsistent) {
    ctl->holdWrites(true);
    handler().sendData(cc(1, 1));
    handler().sendData(cc(81, 1));
    handler().sendData(cc(81, 2));
    // From now on 81 coalesces: both waiting values are counted, the newest replaces them.
    handler().setOneShotControlChanges({127});
    handler().sendData(cc(81, 3));
    releaseAll();
    EXPECT_EQ(ctl->writtenPackets(), (Packets{cc(1, 1), cc(81, 3)}));
    EXPECT_EQ(ctl->queuedPacketCount(), 0);
}

}  // namespace
