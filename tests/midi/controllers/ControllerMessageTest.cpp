#include <gtest/gtest.h>

#include <initializer_list>

#include "midi/controllers/ControllerMessage.h"

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

struct DecodeRow {
    const char* name;
    QByteArray packet;
    qint64 code;
    std::optional<int> value;
    const char* label;  // in learn mode
};

TEST(ControllerMessageDecode, NotificationsBecomeCodesValuesAndLabels) {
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
        {"only the first of two messages counts",
         bytes({0x80, 0x80, 0xB0, 0x07, 0x7F, 0x80, 0xC0, 0x02}), 11536255, 127, "CC 07 7f"},
        {"running status data after the first message is ignored",
         bytes({0x80, 0x80, 0xB0, 0x07, 0x10, 0x07, 0x11}), 0xB00710, 0x10, "CC 07 10"},
        {"note off is passed over", bytes({0x80, 0x80, 0x80, 0x3C, 0x40, 0xC0, 0x01}), 0xC00100,
         std::nullopt, "PC 01"},
        {"system messages are passed over", bytes({0x80, 0x80, 0xF0, 0x43, 0xC0, 0x09}), 0xC00900,
         std::nullopt, "PC 09"},
        {"a header alone gives nothing", bytes({0x80, 0x80}), 0, 0, ""},
        {"a cut control change gives nothing", bytes({0x80, 0x80, 0xB0, 0x07}), 0, 0, ""},
        {"a control change cut by the next timestamp gives nothing",
         bytes({0x80, 0x80, 0xB0, 0x0F, 0x80}), 0, 0, ""},
        {"after a cut message the next one counts",
         bytes({0x80, 0x80, 0xB0, 0x0F, 0x80, 0xC0, 0x02}), 0xC00200, std::nullopt, "PC 02"},
        {"a cut pitch bend gives nothing", bytes({0x80, 0x80, 0xE0, 0x7F, 0x80}), 0, 0, ""},
        {"an empty notification gives nothing", QByteArray(), 0, 0, ""},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto message = ControllerMessage::decode(row.packet, true);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->code, row.code);
        EXPECT_EQ(message->value, row.value);
        EXPECT_EQ(message->label, QString::fromLatin1(row.label));
    }
}

TEST(ControllerMessageDecode, ANoteOnWithVelocityZeroIsNoInputAtAll) {
    EXPECT_FALSE(ControllerMessage::decode(bytes({0x80, 0x80, 0x90, 0x3C, 0x00}), true));
    EXPECT_FALSE(ControllerMessage::decode(bytes({0x80, 0x80, 0x90, 0x3C, 0x00}), false));
    // Even when a usable message follows it.
    EXPECT_FALSE(ControllerMessage::decode(bytes({0x80, 0x80, 0x95, 0x3C, 0x00, 0xC0, 1}), true));
}

TEST(ControllerMessageDecode, OutsideLearnModeOnlyPressureAndBendAreLabelled) {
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
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->label, QString::fromLatin1(row.label));
        // The code does not depend on the mode.
        EXPECT_EQ(message->code, ControllerMessage::decode(row.packet, true)->code);
    }
}

TEST(ControllerMessageDecode, AKeyIsItsUsageWithoutValue) {
    const ControllerMessage key = ControllerMessage::fromKey(0x00070028, QStringLiteral("Enter"));
    EXPECT_EQ(key.code, 0x00070028);
    EXPECT_FALSE(key.value.has_value());
    EXPECT_EQ(key.label, QStringLiteral("Enter"));
}

}  // namespace
