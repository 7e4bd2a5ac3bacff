/*
 * Pins down how ControllerMessage::decode turns the bytes of one Bluetooth MIDI notification into
 * a list of messages, each with a numeric code, an optional value and a label. The cases are
 * largely table rows: bytes() builds a packet, decode reads it, and a loop compares the result
 * with the row. Header and timestamp bytes have the top bit set just as status bytes do, so much
 * of the work here is telling them apart when some are left out. The second argument of decode
 * switches learn mode, which changes labels but not codes. Keys come in by another way, through
 * fromKey.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "midi/controllers/ControllerMessage.h"

namespace {

// Takes ints so that bytes of 0x80 and above can be written as plain literals; the explicit char()
// keeps the same eight bits even where char is signed.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// One packet that must decode to exactly one message. A missing value is not the same as 0: a
// program change expects std::nullopt, a control change at the bottom expects 0.
struct DecodeRow {
    const char* name;
    QByteArray packet;
    // A control change keeps its value in the low byte, so 0xB0, 0x07, 0x7F give 0xB0077F. A note
    // on leaves its velocity out: 0x90, 0x3C, 40 give 0x903C00. Pressure and bend codes fit in two
    // bytes.
    qint64 code;
    std::optional<int> value;
    const char* label;  // in learn mode
};

TEST(ControllerMessageDecode, NotificationsBecomeCodesValuesAndLabels) {
    // The first code, 11536255, is 0xB0077F in decimal. Key pressure joins status and note in one
    // byte, 0xA0 | 0x3C = 0xBC, hence 0x00BC00. In the clock row, 0x81 and 0xF8 fall inside a
    // control change, which must still wait for its value 0x20.
    const DecodeRow rows[] = {
        {"control change", bytes({0x80, 0x80, 0xB0, 0x07, 0x7F}), 11536255, 127, "CC 07 7f"},
        {"control change at 0", bytes({0x80, 0x80, 0xB0, 0x07, 0x00}), 0xB00700, 0, "CC 07 00"},
        {"control change on channel 4", bytes({0x80, 0x80, 0xB3, 0x14, 0x40}), 0xB31440, 64,
         "CC 14 40"},
        {"note on", bytes({0x80, 0x80, 0x90, 0x3C, 40}), 0x903C00, 40, "NO 3c"},
        {"note on below 0x10 has no leading zero", bytes({0x80, 0x80, 0x90, 0x05, 1}), 0x900500, 1,
         "NO 5"},
        {"program change", bytes({0x80, 0x80, 0xC0, 0x05}), 0xC00500, std::nullopt, "PC 05"},
        {"poly key pressure shifts status and note by 8", bytes({0x80, 0x80, 0xA0, 0x3C, 9}),
         0x00BC00, 9, "PKP 3c"},
        {"channel pressure", bytes({0x80, 0x80, 0xD0, 0x33}), 0xD000, 0x33, "CP"},
        {"pitch bend keeps its top 7 bits", bytes({0x80, 0x80, 0xE0, 0x7F, 0x40}), 0xE000, 64,
         "PB"},
        {"pitch bend at the top", bytes({0x80, 0x80, 0xE0, 0x7F, 0x7F}), 0xE000, 127, "PB"},
        {"note off is passed over", bytes({0x80, 0x80, 0x80, 0x3C, 0x40, 0x80, 0xC0, 0x01}),
         0xC00100, std::nullopt, "PC 01"},
        {"a SysEx is passed over",
         bytes({0x80, 0x80, 0xF0, 0x43, 0x58, 0x80, 0xF7, 0x80, 0xC0, 0x09}), 0xC00900,
         std::nullopt, "PC 09"},
        {"a clock byte between two bytes of a message",
         bytes({0x80, 0x80, 0xB0, 0x07, 0x81, 0xF8, 0x20}), 0xB00720, 0x20, "CC 07 20"},
        {"a header byte above 0xB0 is no status", bytes({0xB5, 0x80, 0xC0, 0x03}), 0xC00300,
         std::nullopt, "PC 03"},
        {"after a cut message the next one counts",
         bytes({0x80, 0x80, 0xB0, 0x0F, 0x80, 0xC0, 0x02}), 0xC00200, std::nullopt, "PC 02"},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto messages = ControllerMessage::decode(row.packet, true);
        // The assert leaves the test when the count is wrong, because messages[0] of an empty list
        // must not be read; the trace names the row.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, row.code);
        EXPECT_EQ(messages[0].value, row.value);
        EXPECT_EQ(messages[0].label, QString::fromLatin1(row.label));
    }
}

// Controllers that leave out the timestamp byte, or the header as well, are still read.
TEST(ControllerMessageDecode, NotificationsWithoutATimestampAreRead) {
    // With the timestamp gone, the byte after the header has to be recognised as a status: in
    // 0x80, 0xB0, 0x07, 0x7F the 0xB0 starts the message and must not be skipped as a timestamp.
    // Codes and labels come out the same as with timestamps.
    const DecodeRow rows[] = {
        {"control change without timestamp", bytes({0x80, 0xB0, 0x07, 0x7F}), 0xB0077F, 127,
         "CC 07 7f"},
        {"pedal without timestamp", bytes({0x80, 0xB0, 0x14, 0x7F}), 0xB0147F, 127, "CC 14 7f"},
        {"program change without timestamp", bytes({0x80, 0xC0, 0x05}), 0xC00500, std::nullopt,
         "PC 05"},
        {"control change without header", bytes({0xB0, 0x07, 0x7F}), 0xB0077F, 127, "CC 07 7f"},
        {"note on without timestamp", bytes({0x80, 0x90, 0x3C, 0x40}), 0x903C00, 0x40, "NO 3c"},
        {"pitch bend without timestamp", bytes({0x80, 0xE0, 0x00, 0x40}), 0xE000, 64, "PB"},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto messages = ControllerMessage::decode(row.packet, true);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, row.code);
        EXPECT_EQ(messages[0].value, row.value);
        EXPECT_EQ(messages[0].label, QString::fromLatin1(row.label));
    }
    EXPECT_TRUE(ControllerMessage::decode(bytes({0x80, 0x90, 0x3C, 0x00}), true).empty())
        << "a release without timestamp is no input either";
    // The first packet ends before the value, and in the second the 0x80 cannot be the value
    // because its top bit is set.
    EXPECT_TRUE(ControllerMessage::decode(bytes({0x80, 0xB0, 0x07}), true).empty());
    EXPECT_TRUE(ControllerMessage::decode(bytes({0x80, 0xB0, 0x07, 0x80}), true).empty());
}

// Several messages in one notification count, each in its place: with and without
// their timestamps and status bytes (running status).
TEST(ControllerMessageDecode, EveryMessageOfANotificationCountsInOrder) {
    // Each row spells the same three control changes with the values 10, 20 and 30, so one check
    // serves them all. Under running status a pair such as 0x07, 20 reuses the last status 0xB0,
    // and active sensing (0xFE) in between must not clear it.
    const struct {
        const char* name;
        QByteArray packet;
    } rows[] = {
        {"each with its status",
         bytes({0x80, 0x80, 0xB0, 0x07, 10, 0x81, 0xB0, 0x07, 20, 0x82, 0xB0, 0x07, 30})},
        {"running status behind timestamps",
         bytes({0x80, 0x80, 0xB0, 0x07, 10, 0x81, 0x07, 20, 0x82, 0x07, 30})},
        {"running status alone", bytes({0x80, 0x80, 0xB0, 0x07, 10, 0x07, 20, 0x07, 30})},
        {"active sensing in between",
         bytes({0x80, 0x80, 0xB0, 0x07, 10, 0x81, 0xFE, 0x82, 0x07, 20, 0x07, 30})},
        {"without timestamps", bytes({0x80, 0xB0, 0x07, 10, 0xB0, 0x07, 20, 0xB0, 0x07, 30})},
        {"without header and timestamps", bytes({0xB0, 0x07, 10, 0xB0, 0x07, 20, 0xB0, 0x07, 30})},
        {"running status without timestamps", bytes({0x80, 0xB0, 0x07, 10, 0x07, 20, 0x07, 30})},
        {"a released note between them, without timestamps",
         bytes({0x80, 0xB0, 0x07, 10, 0x90, 0x3C, 0x00, 0xB0, 0x07, 20, 0x07, 30})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto messages = ControllerMessage::decode(row.packet, false);
        ASSERT_EQ(messages.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // The value is the low byte of the code, so i = 1 expects 0xB00700 | 20 = 0xB00714;
            // messages in the wrong order would fail here.
            EXPECT_EQ(messages[size_t(i)].code, 0xB00700 | (i + 1) * 10);
            EXPECT_EQ(messages[size_t(i)].value, (i + 1) * 10);
        }
    }
    // Two kinds of different length: the program change is complete after one data byte, so 0x81
    // has to be read as the next timestamp, while the bend takes two data bytes.
    const auto mixed =
        ControllerMessage::decode(bytes({0x80, 0x80, 0xC0, 0x05, 0x81, 0xE0, 0x00, 0x40}), true);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].label, QStringLiteral("PC 05"));
    EXPECT_EQ(mixed[1].label, QStringLiteral("PB"));
}

// What no controller input is gives no message at all, so it reaches neither the learn
// dialog nor a hotkey.
TEST(ControllerMessageDecode, NotificationsWithoutAnInputGiveNoMessage) {
    // The continued SysEx has no 0xF0 of its own, so 0x43, 0x58, 0x10 are data without a status. A
    // running status has to come from the same packet for such bytes to mean anything.
    const struct {
        const char* name;
        QByteArray packet;
    } rows[] = {
        {"empty", QByteArray()},
        {"a bare header", bytes({0x80})},
        {"a header and a timestamp", bytes({0x80, 0x80})},
        {"active sensing", bytes({0x80, 0x80, 0xFE})},
        {"a clock", bytes({0x80, 0x80, 0xF8})},
        {"start and stop", bytes({0x80, 0x80, 0xFA, 0x80, 0xFC})},
        {"a SysEx", bytes({0x80, 0x80, 0xF0, 0x7E, 0x00, 0x06, 0x01, 0x80, 0xF7})},
        {"a SysEx continued", bytes({0x80, 0x43, 0x58, 0x10, 0x80, 0xF7})},
        {"a cut control change", bytes({0x80, 0x80, 0xB0, 0x07})},
        {"a cut pitch bend", bytes({0x80, 0x80, 0xE0})},
        {"a note off", bytes({0x80, 0x80, 0x80, 0x3C, 0x40})},
        {"data without a status", bytes({0x80, 0x80, 0x07, 0x7F})},
        {"a control change whose value has the top bit", bytes({0x80, 0x80, 0xB0, 0x45, 0x80})},
        {"a pitch bend whose MSB has the top bit", bytes({0x80, 0x80, 0xE0, 0x10, 0xC0})},
        {"a second data byte of 0xFF", bytes({0x80, 0x80, 0xB0, 0x07, 0xFF})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(ControllerMessage::decode(row.packet, true).empty());
        EXPECT_TRUE(ControllerMessage::decode(row.packet, false).empty());
    }
}

// A byte with the top bit set never counts as data: it cuts the message short, and the
// data after it belong to the next message.
TEST(ControllerMessageDecode, ATopBitByteEndsTheMessageItInterrupts) {
    const auto messages =
        ControllerMessage::decode(bytes({0x80, 0x80, 0xB0, 0x45, 0x80, 0x45, 0x12}), false);
    // The 0x80 discards the half-read 0xB0, 0x45 but leaves 0xB0 as running status, so 0x45, 0x12
    // form a whole control change. Had the first 0x45 been kept, the second would have become its
    // value.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 0xB04512);
    EXPECT_EQ(messages[0].value, 0x12);
}

TEST(ControllerMessageDecode, ANoteOnWithVelocityZeroIsNoInputAtAll) {
    // MIDI lets a note on with velocity 0 stand for a release, so letting go of a pad must not
    // count as a second press, in learn mode or outside it.
    EXPECT_TRUE(ControllerMessage::decode(bytes({0x80, 0x80, 0x90, 0x3C, 0x00}), true).empty());
    EXPECT_TRUE(ControllerMessage::decode(bytes({0x80, 0x80, 0x90, 0x3C, 0x00}), false).empty());
    // A message beside it still counts.
    const auto rest =
        ControllerMessage::decode(bytes({0x80, 0x80, 0x95, 0x3C, 0x00, 0x80, 0xC0, 1}), true);
    // The release here has status 0x95, so the rule has to hold for note on of other channels and
    // not for 0x90 alone.
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].code, 0xC00100);
}

TEST(ControllerMessageDecode, OutsideLearnModeOnlyPressureAndBendAreLabelled) {
    // A message without a label is still a message: all six kinds must give one entry, and four of
    // them just carry an empty text.
    const struct {
        QByteArray packet;
        const char* label;
    } rows[] = {
        {bytes({0x80, 0x80, 0xB0, 0x07, 0x7F}), ""}, {bytes({0x80, 0x80, 0x90, 0x3C, 40}), ""},
        {bytes({0x80, 0x80, 0xA0, 0x3C, 40}), ""},   {bytes({0x80, 0x80, 0xC0, 0x05}), ""},
        {bytes({0x80, 0x80, 0xD0, 0x05}), "CP"},     {bytes({0x80, 0x80, 0xE0, 0x05, 0x05}), "PB"},
    };
    for (const auto& row : rows) {
        const auto message = ControllerMessage::decode(row.packet, false);
        ASSERT_EQ(message.size(), 1u);
        EXPECT_EQ(message[0].label, QString::fromLatin1(row.label));
        // The code does not depend on the mode.
        EXPECT_EQ(message[0].code, ControllerMessage::decode(row.packet, true).at(0).code);
    }
}

TEST(ControllerMessageDecode, AKeyIsItsUsageWithoutValue) {
    // The usage number passes unchanged into the code, and the value stays empty because a key has
    // no position to report.
    const ControllerMessage key = ControllerMessage::fromKey(0x00070028, QStringLiteral("Enter"));
    EXPECT_EQ(key.code, 0x00070028);
    EXPECT_FALSE(key.value.has_value());
    EXPECT_EQ(key.label, QStringLiteral("Enter"));
}

}  // namespace

// What the fuzzer found: a message cut short by the next timestamp byte is no message,
// never one whose value is the timestamp (128 and above).
TEST(ControllerMessageDecode, CutMessagesGiveNothing) {
    // In the third row, taking 0x80 as data would give a control change with the value 128,
    // outside the 0 to 127 of a MIDI data byte. The bend row does the same with its second data
    // byte.
    const struct {
        const char* name;
        QByteArray packet;
    } rows[] = {
        {"a header alone", bytes({0x80, 0x80})},
        {"a cut control change", bytes({0x80, 0x80, 0xB0, 0x07})},
        {"a control change cut by the next timestamp", bytes({0x80, 0x80, 0xB0, 0x0F, 0x80})},
        {"a cut pitch bend", bytes({0x80, 0x80, 0xE0, 0x7F, 0x80})},
        {"an empty notification", QByteArray()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(ControllerMessage::decode(row.packet, true).empty());
    }
}
