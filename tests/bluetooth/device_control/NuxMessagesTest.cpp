/*
 * Compares the packets NuxMessages builds with expected byte lists that are written out here or
 * assembled by small framing helpers. The helpers do not call NuxMessages, and some rows spell out
 * a whole frame, which ties the helpers' layout to literal bytes as well. Table rows pass through
 * one loop that converts the packet to integers and compares it with the list, so a wrong packet
 * is reported by name and the remaining rows still run. Separate tests cover the drum tempo, which
 * takes four packets, and input outside the range of a data byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bluetooth/devices/communication/NuxMessages.h"

namespace {
using Bytes = std::vector<int>;
using M = NuxMessages;

// Widens a packet to integers, so that it compares directly with the lists below and a failure
// prints numbers instead of raw characters.
Bytes bytes(const QByteArray& p) {
    Bytes out;
    // The cast to quint8 matters where char is signed: without it 0x80 would arrive as -128 and
    // match none of the expected frames.
    for (char c : p) out.push_back(quint8(c));
    return out;
}

// Rodu Vod framing around command, sub-command and data.
Bytes pro(int cmd, int sub, Bytes data = {}) {
    // Command and sub-command sit at indexes 6 and 7, directly after the 0x70. The firmware
    // request has 0x00 in place of 0x70 and neither of the two, so its row is written out in full.
    Bytes out{0x80, 0x80, 0xF0, 0x43, 0x58, 0x70, cmd, sub};
    out.insert(out.end(), data.begin(), data.end());
    // The frame ends in two bytes, a second 0x80 and then 0xF7. Data therefore starts at index 8
    // and stops two bytes before the end.
    out.push_back(0x80);
    out.push_back(0xF7);
    return out;
}
// Legacy framing with the product byte 0x30 (Vorove Dadu/Air, 8BT, 20/40 BT).
Bytes legacy(int cmd, Bytes data, int vid = 0x30) {
    // The product takes two bytes, low byte first. This helper fixes the high one at 0, so it
    // suits products up to 0xFF; the row for 0x1234 lists its 0x34, 0x12 by hand.
    Bytes out{0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, vid, 0x00, 0x70, cmd};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x80);
    out.push_back(0xF7);
    return out;
}
Bytes cc(int n, int v) {
    // A control change has no closing bytes: it is five bytes long, with the value last.
    return {0x80, 0x80, 0xB0, n, v};
}

// One table line. The packet is built while the table is filled, so the loops below only convert
// and compare.
struct Row {
    const char* name;
    QByteArray packet;
    Bytes expected;
};

}  // namespace

// The rows also fix how fractions become bytes. Legacy levels scale 0 to 100 onto 0 to 127 and
// drop the fraction: 50 gives 63.5, sent as 63. Rodu Vod levels are sent unscaled and rounded:
// 62.5 gives 63 and 12.4 gives 12. A drum tempo is split into two 7-bit halves, so 300 = 2 * 128 +
// 44 is sent as 2, 44. Active channels form a bit mask with channel 0 lowest: channels 0 and 2
// give 1 + 4 = 5.
TEST(NuxMessages, EveryCatalogMessageHasItsExactBytes) {
    const std::vector<Row> rows = {
        // framing
        {"control change", M::controlChange(7, 100), {0x80, 0x80, 0xB0, 7, 100}},
        {"program change", M::programChange(3), {0x80, 0x80, 0xC0, 3}},
        {"legacy sysex with one byte",
         M::sysEx(0x30, 6, {2}),
         {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x70, 6, 2, 0x80, 0xF7}},
        {"legacy sysex with a list", M::sysEx(0x30, 5, {0x43, 0, 0, 0, 0}),
         legacy(5, {0x43, 0, 0, 0, 0})},
        {"legacy sysex with product 0",
         M::sysEx(0, 6, {1}),
         {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0, 0, 0x70, 6, 1, 0x80, 0xF7}},
        {"product byte masked to 8 bits, high byte next",
         M::sysEx(0x1234, 6, {1}),
         {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x34, 0x12, 0x70, 6, 1, 0x80, 0xF7}},
        {"pro sysex without data",
         M::sysExPro(12, 2),
         {0x80, 0x80, 0xF0, 0x43, 0x58, 0x70, 12, 2, 0x80, 0xF7}},
        // Rodu Vod family
        {"pro firmware request",
         M::proFirmwareRequest(),
         {0x80, 0x80, 0xF0, 0x43, 0x58, 0x00, 0x80, 0xF7}},
        {"pro IR name", M::proRequestIRName(34), pro(9, 2, {34})},
        {"pro preset request", M::proRequestPreset(5), pro(11, 2, {5})},
        {"pro current channel", M::proRequestCurrentChannel(), pro(12, 2)},
        {"pro effects order request", M::proRequestEffectsOrder(), pro(13, 2)},
        {"pro effects order set", M::proSetEffectsOrder({5, 1, 6, 2, 3, 9, 4, 8, 7}),
         pro(13, 1, {9, 5, 1, 6, 2, 3, 9, 4, 8, 7})},
        {"pro system settings", M::proRequestSystemSettings(), pro(20, 2)},
        {"pro mic settings", M::proRequestMicSettings(), pro(21, 2)},
        {"pro looper settings", M::proRequestLooperSettings(),
         pro(24, 0, {0, 0, 0, 0, 0, 0, 0, 0})},
        {"pro drum data", M::proRequestDrumData(), pro(25, 2)},
        {"pro drums at 120", M::proSetDrums(true, 3, 50, 50, 50, 50, 120.0),
         pro(25, 1, {1, 3, 50, 50, 50, 50, 0, 120})},
        {"pro drums at 300", M::proSetDrums(false, 0, 49.5, 0, 100, 12.4, 300.0),
         pro(25, 1, {0, 0, 50, 0, 100, 12, 2, 44})},
        {"pro BT EQ request", M::proRequestBTEQ(2), pro(27, 2, {2})},
        {"pro speaker EQ request", M::proRequestSpeakerEQ(1), pro(28, 0, {1})},
        {"pro tuner request", M::proRequestTunerSettings(), pro(111, 0, {0, 0, 0, 0, 0, 0, 0})},
        {"pro tuner off", M::proSetTunerSettings(false, 2, 10, false),
         pro(111, 1, {0, 2, 10, 0, 0, 0, 0})},
        {"pro tuner muted", M::proSetTunerSettings(true, 1, 12, true),
         pro(111, 1, {1, 1, 12, 1, 0, 0, 0})},
        {"pro store preset", M::proStorePreset(4), pro(117, 1, {48, 4})},
        {"pro reset presets", M::proResetPresets(), pro(117, 1, {50})},
        {"pro save BT EQ group", M::proSaveBTEQGroup(3), pro(117, 1, {68, 3})},
        {"pro save speaker EQ group", M::proSaveSpeakerEQGroup(1), pro(117, 1, {69, 1})},
        // legacy family
        {"legacy firmware request",
         M::legacyFirmwareRequest(0x30),
         {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x00, 0x80, 0xF7}},
        {"legacy BT EQ",
         M::legacySelectBTEq(0x30, 3),
         {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, 0x30, 0x00, 0x70, 5, 0x40, 1, 3, 0, 0, 0x80, 0xF7}},
        {"legacy eco on", M::legacyEcoMode(0x30, true), legacy(5, {0x41, 1, 0, 0, 0})},
        {"legacy eco off", M::legacyEcoMode(0x30, false), legacy(5, {0x41, 0, 0, 0, 0})},
        {"legacy battery", M::legacyBatteryRequest(0x30), legacy(5, {0x42, 0, 0, 0, 0})},
        {"legacy USB config", M::legacyUsbConfigRequest(0x30), legacy(5, {0x43, 0, 0, 0, 0})},
        {"legacy preset request on the Lite", M::legacyRequestPreset(0x40, 2),
         legacy(6, {2}, 0x40)},
        {"legacy state request", M::legacyRequestState(0x30), legacy(22, {0})},
        // legacy control changes
        {"USB input 50", M::legacyUsbInputLevel(50), cc(7, 63)},
        {"USB input 100", M::legacyUsbInputLevel(100), cc(7, 127)},
        {"USB mode", M::legacyUsbAudioMode(2), cc(46, 2)},
        {"USB output 0", M::legacyUsbOutputLevel(0), cc(47, 0)},
        {"legacy drums on", M::legacyDrumsEnabled(true), cc(122, 127)},
        {"legacy drums off", M::legacyDrumsEnabled(false), cc(122, 0)},
        {"legacy drum style", M::legacyDrumsStyle(9), cc(123, 9)},
        {"legacy drum level 50", M::legacyDrumsLevel(50), cc(125, 63)},
        {"legacy store", M::legacyStorePreset(), cc(127, 126)},
        {"legacy reset", M::legacyResetPresets(), cc(127, 127)},
        // Rodu Vod kind control changes
        {"channel volume", M::proChannelVolume(75), cc(73, 75)},
        {"pro drums on", M::proDrumsEnabled(true), cc(77, 1)},
        {"pro drum style", M::proDrumsStyle(12), cc(78, 12)},
        {"pro drum level 50", M::proDrumsLevel(50), cc(79, 50)},
        {"pro drum level rounds halves up", M::proDrumsLevel(62.5), cc(79, 63)},
        {"looper level", M::proLooperLevel(40), cc(80, 40)},
        {"looper record", M::proLooperRecordPlay(), cc(81, 1)},
        {"looper stop", M::proLooperStop(), cc(81, 2)},
        {"looper clear", M::proLooperClear(), cc(81, 4)},
        {"looper undo", M::proLooperUndoRedo(), cc(81, 8)},
        {"BT EQ group", M::proSelectBTEQGroup(2), cc(82, 2)},
        {"active channels 0 and 2",
         M::proActiveChannels({true, false, true, false, false, false, false}), cc(83, 5)},
        {"all seven active", M::proActiveChannels(std::vector<bool>(7, true)), cc(83, 127)},
        {"mic level", M::proMicLevel(50), cc(84, 50)},
        {"mic mute", M::proMicMute(true), cc(85, 1)},
        {"USB recording", M::proUsbRecordingLevel(60), cc(86, 60)},
        {"USB playback", M::proUsbPlaybackLevel(61), cc(87, 61)},
        {"USB mode pro", M::proUsbAudioMode(3), cc(88, 3)},
        {"USB dry wet", M::proUsbDryWet(20), cc(89, 20)},
        {"BT mute", M::proBTMute(false), cc(90, 0)},
        {"BT invert", M::proBTInvert(true), cc(91, 1)},
        {"drum bass", M::proDrumsTone(0, 40.5), cc(104, 41)},
        {"drum middle", M::proDrumsTone(1, 50), cc(105, 50)},
        {"drum treble", M::proDrumsTone(2, 60.4), cc(106, 60)},
        {"looper auto record", M::proLooperAutoRecord(true), cc(107, 1)},
        {"mic gate", M::proMicNoiseGate(true), cc(108, 1)},
        {"mic gate sensitivity", M::proMicNoiseGateSens(30), cc(109, 30)},
        {"mic gate decay", M::proMicNoiseGateDecay(70), cc(110, 70)},
        {"speaker EQ group", M::proSelectSpeakerEQGroup(1), cc(111, 1)},
    };
    // EXPECT rather than ASSERT keeps the loop going after a mismatch, and the row name tells
    // which message failed.
    for (const Row& r : rows) EXPECT_EQ(bytes(r.packet), r.expected) << r.name;
}

// The value is cut into halves of seven bits, high half first: 6553 = 51 * 128 + 25 gives 51 and
// 25. The upper limit 16383 is 127 in both halves, so 240 and 300 give the same bytes. Tempos
// below 40 would be negative and are held at 0.
TEST(NuxMessages, DrumTempoIsAnNrpnWriteLimitedTo14Bits) {
    struct Case {
        double tempo;
        int msb, lsb;
    };
    // v = floor((tempo - 40) / 200 * 16384): 120 -> 6553; 240 -> 16384, limited to 16383.
    for (const Case& c : {Case{120, 51, 25}, Case{40, 0, 0}, Case{240, 127, 127},
                          Case{300, 127, 127}, Case{10, 0, 0}}) {
        const auto packets = M::drumsTempoNRPN(c.tempo);
        // Stops the test here if the count is wrong, because the lines below index into the list.
        ASSERT_EQ(packets.size(), 4u);
        // Controls 98 and 99 select the parameter and must come before 6 and 38, which carry its
        // value; the comparison by position fixes that order.
        EXPECT_EQ(bytes(packets[0]), cc(98, 6)) << c.tempo;
        EXPECT_EQ(bytes(packets[1]), cc(99, 38)) << c.tempo;
        EXPECT_EQ(bytes(packets[2]), cc(6, c.msb)) << c.tempo;
        EXPECT_EQ(bytes(packets[3]), cc(38, c.lsb)) << c.tempo;
    }
}

// A data byte above 127 would have its top bit set and read as a status byte in MIDI, so the limit
// applies to controller numbers, programs and system-exclusive data as well as to values.
// Out-of-range input goes to the nearest end, 200 to 127 and -5 to 0, rather than wrapping. A drum
// level of 1000 stops at 127, not at 100. For a two-byte tempo the limit is 16383, hence 127, 127.
TEST(NuxMessages, DataBytesAreClampedToSevenBits) {
    const std::vector<Row> rows = {
        {"value above 127", M::controlChange(7, 200), cc(7, 127)},
        {"negative value", M::controlChange(7, -5), cc(7, 0)},
        {"controller number above 127", M::controlChange(300, 1), cc(127, 1)},
        {"program above 127", M::programChange(128), {0x80, 0x80, 0xC0, 127}},
        {"legacy data above 127", M::sysEx(0x30, 6, {200}), legacy(6, {127})},
        {"pro data negative", M::sysExPro(11, 2, {-1}), pro(11, 2, {0})},
        {"level above 100", M::legacyUsbInputLevel(250), cc(7, 127)},
        {"NaN level", M::legacyDrumsLevel(std::nan("")), cc(125, 0)},
        {"tempo beyond 14 bits", M::proSetDrums(true, 0, 0, 0, 0, 0, 1e9),
         pro(25, 1, {1, 0, 0, 0, 0, 0, 127, 127})},
        {"drum level above 127", M::proDrumsLevel(1000), cc(79, 127)},
    };
    for (const Row& r : rows) EXPECT_EQ(bytes(r.packet), r.expected) << r.name;
    const auto nanTempo = M::drumsTempoNRPN(std::nan(""));
    // NaN has no nearest end and is turned into 0, the value that a tempo of 40 gives.
    EXPECT_EQ(bytes(nanTempo[2]), cc(6, 0));
}
