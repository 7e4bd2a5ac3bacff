/*
 * Checks one preset class on its own: its effect chain, slots, volume scale and conversion to and
 * from the amplifier's payload and the QR text. The presets are attached to a fake device that
 * records full sends and volume sends, while the signals are watched with spies. Reading is tested
 * with payloads edited by hand or cut short, and writing with pinned bytes and with round trips of
 * random presets. Payload positions are counted without the two QR header numbers, which the
 * writer puts in front and the reader does not expect.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"
#include "bluetooth/plug_pro/PlugProFakeDevice.h"
#include "bluetooth/plug_pro/PlugProRandom.h"
#include "utilities/DebugPrint.h"

namespace {

class PlugProPresetTest : public ::testing::Test {
protected:
    // The console is one instance shared by all tests, so old lines would otherwise satisfy
    // printed().
    void SetUp() override { DebugConsole::instance().clear(); }
    static bool printed(const char* text) {
        return DebugConsole::instance().text().contains(QString::fromUtf8(text));
    }
    static std::vector<int> chainOf(const PlugProPreset& p) {
        std::vector<int> out;
        for (NuxFXID id : p.chain()) out.push_back(id.toInt());
        return out;
    }
    // A payload (without the QR header) of a fresh preset, to edit.
    NuxData freshPayload() const {
        // The preset takes a pointer to a non-const device, while this method is const and sees
        // the member as const.
        PlugProPreset p(const_cast<PlugProFakeDevice*>(&device), 0, QString());
        NuxData d = p.createNuxDataFromPreset();
        return NuxData(d.begin() + 2, d.end());
    }

    // Declared before the preset, which is given its address, and so destroyed after it.
    PlugProFakeDevice device;
    PlugProPreset preset{&device, 0, "1"};
};

}  // namespace

TEST_F(PlugProPresetTest, AFreshPresetHasTheDefaultChainEverySlotOnAndNoVolume) {
    EXPECT_EQ(chainOf(preset), (std::vector<int>{5, 1, 6, 2, 3, 9, 4, 8, 7}));
    QStringList shown;
    for (int slot = 0; slot < 9; ++slot) {
        EXPECT_TRUE(preset.slotEnabled(slot));
        EXPECT_TRUE(preset.slotSwitchable(slot));
        EXPECT_EQ(preset.getSelectedEffectForSlot(slot), 0);
        shown << preset.selectedEffect(slot)->name();
    }
    // Names follow the chain, not the identifiers: the gate, identifier 5, comes first.
    EXPECT_EQ(shown, (QStringList{"Noise Gate", "Rose Comp", "CE-1", "Distortion+", "Jazz Clean",
                                  "JZ120", "6-Band", "Room", "Analog"}));
    EXPECT_EQ(preset.volume(), 0.0);
    EXPECT_FALSE(preset.getSlotFromFXID(NuxFXID(0))) << "the wah placeholder is not in the chain";
    EXPECT_EQ(preset.effectsForFXID(0).size(), 1u);
    // Positions run from 0 to 8 and identifiers to 9. Asking beyond them gives an empty list or
    // false.
    EXPECT_TRUE(preset.getEffectsForSlot(9).empty());
    EXPECT_TRUE(preset.effectsForFXID(10).empty());
    EXPECT_FALSE(preset.enabledForFXID(10));
    EXPECT_EQ(preset.amplifierList().size(), 29u);
    EXPECT_EQ(preset.effectColor(4), QColor::fromRgba(0xFFF44336)) << "amplifier red";
    EXPECT_EQ(preset.channelColorsList().size(), 7u);
    EXPECT_EQ(preset.channelColorsList()[2], QColor::fromRgba(0xFFDC0000));
}

// The whole QR text and payload of a fresh preset: every default of every selected
// model at its byte, the volume at 84 and the chain at 89..97.
TEST_F(PlugProPresetTest, AFreshPresetsPayloadAndQRTextArePinned) {
    // Two header numbers and 113 payload bytes. Exact bytes are pinned because a round trip would
    // still succeed if reader and writer both moved a value to the same wrong place.
    NuxData expected(115, 0);
    expected[0] = 15;
    expected[1] = 1;
    // Takes a payload position and adds the header's two numbers, so position 84 is entry 86.
    auto at = [&](int payloadIndex, int value) { expected[payloadIndex + 2] = value; };
    for (int k = 1; k <= 9; ++k) at(k, 1);  // every group on its first model, switched on
    at(16, 50), at(15, 50);                 // Rose Comp
    at(20, 75), at(21, 80);                 // Distortion+
    at(27, 65), at(28, 70), at(29, 50), at(30, 65), at(31, 55), at(32, 1);  // Jazz Clean
    for (int b = 36; b <= 41; ++b) at(b, 50);                               // 6-Band at 0 dB
    at(49, 50), at(50, 50);                                                 // gate
    at(56, 39), at(55, 60), at(54, 32);                                     // CE-1
    at(63, 52), at(61, 34), at(62, 45);                                     // Analog
    at(72, 50), at(70, 50), at(71, 50);                                     // Room
    at(78, 50), at(79, 0), at(80, 100);                                     // JZ120
    at(84, 50);                                                             // 0 dB
    const int chain[] = {5, 1, 6, 2, 3, 9, 4, 8, 7};
    for (int i = 0; i < 9; ++i) at(89 + i, chain[i]);

    EXPECT_EQ(preset.createNuxDataFromPreset(), expected);
    EXPECT_EQ(
        Preset::qrTextFromData(preset.createNuxDataFromPreset()),
        "nux://"
        "ZezoraZoz:DwEAAQEBAQEBAQEBAAAAAAAyMgAAAEtQAAAAAABBRjJBNwEAAAAyMjIyMjIAAAAAAAAAMjIAAAAg"
        "PCcAAAAAIi00AAAAAAAAMjIyAAAAAAAyAGQAAAAyAAAAAAUBBgIDCQQIBwAAAAAAAAAAAAAAAAAAAA==");
}

TEST_F(PlugProPresetTest, SlotOperationsActOnTheGroupAtThatChainPosition) {
    QSignalSpy effects(&device, &NuxDevice::effectChanged);
    QSignalSpy switched(&device, &NuxDevice::effectSwitched);
    // The first argument is a chain position, the second an index into that group's list.
    preset.setSelectedEffectForSlot(4, 9, true);  // position 4 holds the amplifier
    EXPECT_EQ(preset.selectedEffect(4)->name(), "Plexi 100");
    EXPECT_EQ(preset.selectedForFXID(3), 9);
    ASSERT_EQ(effects.count(), 1);
    EXPECT_EQ(effects[0][0].toInt(), 4) << "the slot position is announced, not the index";

    preset.setSlotEnabled(0, false, true);
    // Position 0 holds identifier 5 in the default chain, so both ways of asking must agree.
    EXPECT_FALSE(preset.enabledForFXID(5));
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched[0][0].toInt(), 0);

    preset.setSelectedEffectForSlot(0, 0, false);  // the single gate
    EXPECT_EQ(preset.getSelectedEffectForSlot(0), 0);
    // Model numbers are not list indexes: the EQ numbers are 1 and 3, at indexes 0 and 1. A number
    // that does not exist gives index 0.
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(4), 3), 1) << "10-Band";
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(4), 2), 0) << "no EQ number 2";
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(9), 54), 53) << "last user cabinet";
}

TEST_F(PlugProPresetTest, MovingASlotShiftsTheEntriesBetween) {
    // The moved entry is taken out and put in at its new position, which is not a swap of two
    // entries: from 0 to 8, the eight others each move one place forward. A move to the same
    // position changes nothing but is still announced once.
    struct Case {
        int from, to;
        std::vector<int> chain;
    } cases[] = {
        {0, 8, {1, 6, 2, 3, 9, 4, 8, 7, 5}},
        {8, 0, {7, 5, 1, 6, 2, 3, 9, 4, 8}},
        {2, 3, {5, 1, 2, 6, 3, 9, 4, 8, 7}},
        {4, 4, {5, 1, 6, 2, 3, 9, 4, 8, 7}},
    };
    for (const Case& c : cases) {
        // A fresh preset for each case, so every move starts from the default chain.
        PlugProPreset p(&device, 0, QString());
        QSignalSpy moved(&device, &NuxDevice::slotSwapped);
        p.swapProcessorSlots(c.from, c.to);
        EXPECT_EQ(chainOf(p), c.chain) << c.from << " to " << c.to;
        ASSERT_EQ(moved.count(), 1);
        EXPECT_EQ(moved[0][0].toInt(), c.to);
    }
    PlugProPreset p(&device, 0, QString());
    QSignalSpy moved(&device, &NuxDevice::slotSwapped);
    // 9 is one past the last position. Neither the chain nor the listeners notice the call.
    p.swapProcessorSlots(0, 9);
    EXPECT_EQ(chainOf(p), chainOf(preset)) << "a move outside the chain is ignored";
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(PlugProPresetTest, TheChainStaysAPermutation) {
    // Refused for a repeated 8, for the identifier 0 and for a short list. A refused list leaves
    // the chain as it was.
    EXPECT_FALSE(preset.setChain({1, 2, 3, 4, 5, 6, 7, 8, 8}));
    EXPECT_FALSE(preset.setChain({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(preset.setChain({1, 2, 3}));
    EXPECT_EQ(chainOf(preset), (std::vector<int>{5, 1, 6, 2, 3, 9, 4, 8, 7}));

    // Setting positions one by one from a full list gives that list.
    const std::vector<int> wanted{5, 1, 2, 3, 4, 9, 6, 7, 8};
    // Each call swaps, so the chain is a permutation after every step. At position 2 the wanted 2
    // changes places with 6, giving 5, 1, 2, 6, 3, 9, 4, 8, 7, and later calls do not disturb the
    // positions already set.
    for (int i = 0; i < 9; ++i) preset.setFXIDAtSlot(i, NuxFXID(wanted[i]));
    EXPECT_EQ(chainOf(preset), wanted);
    // A single entry swaps with the one it displaces.
    preset.setFXIDAtSlot(0, NuxFXID(8));
    EXPECT_EQ(chainOf(preset), (std::vector<int>{8, 1, 2, 3, 4, 9, 6, 7, 5}));
    // The identifier 0 and the position 9 are both out of range, and both calls are ignored.
    preset.setFXIDAtSlot(0, NuxFXID(0));
    preset.setFXIDAtSlot(9, NuxFXID(1));
    EXPECT_EQ(chainOf(preset), (std::vector<int>{8, 1, 2, 3, 4, 9, 6, 7, 5}));
}

TEST_F(PlugProPresetTest, ChannelVolumeInDecibelsAndAsTheAmplifierTakesIt) {
    // The sent value is (dB + 12) / 24 * 100 without its fraction, after limiting the level to
    // -12..12. 0.1 dB gives 50.4 and is sent as 50, so it reads back as 0 dB; -11.9 gives 0.4 and
    // becomes 0.
    struct Case {
        double dB;
        int raw;
        double readBack;
    } cases[] = {{-12, 0, -12},   {12, 100, 12}, {0, 50, 0},   {0.1, 50, 0},
                 {-11.9, 0, -12}, {30, 100, 12}, {-30, 0, -12}};
    for (const Case& c : cases) {
        device.volumeSends.clear();
        PlugProPreset p(&device, 0, QString());
        p.setVolume(c.dB, true);
        // Exactly one send for each change, in the amplifier's units.
        ASSERT_EQ(device.volumeSends, std::vector<int>{c.raw}) << c.dB;
        EXPECT_EQ(p.createNuxDataFromPreset()[84 + 2], c.raw) << c.dB;
        PlugProPreset back(&device, 0, QString());
        const NuxData written = p.createNuxDataFromPreset();
        back.setupPresetFromNuxDataArray(NuxData(written.begin() + 2, written.end()));
        EXPECT_NEAR(back.volume(), c.readBack, 1e-9) << c.dB;
    }
    device.volumeSends.clear();
    preset.setVolume(6, false);
    // Not a number is ignored entirely: nothing is sent and the 6 dB set just before stays.
    preset.setVolume(std::nan(""), true);
    EXPECT_TRUE(device.volumeSends.empty());
    EXPECT_EQ(preset.volume(), 6.0);
    preset.setVolumeRaw(25);
    EXPECT_EQ(preset.volume(), -6.0);
    // A level the amplifier reports goes back to it unchanged: 35 is -3.6 dB, whose
    // exact quotient lies a hair below 35.
    for (int raw = 0; raw <= 100; ++raw) {
        // Simply cutting off the fraction would turn 35 into 34, so all 101 levels are tried.
        preset.setVolumeRaw(raw);
        EXPECT_EQ(PlugProPreset::volumeToRaw(preset.volume()), raw);
    }
    // Limited to 100 before conversion.
    preset.setVolumeRaw(200);
    EXPECT_EQ(preset.volume(), 12.0);
}

TEST_F(PlugProPresetTest, ReadingTypeBytesSelectsModelsAndTheirState) {
    NuxData d = freshPayload();
    // The lower six bits are the model number and 0x40 means off: 0x4D is 64 + 13, 0x76 is 64 + 54
    // and 0x7F is 64 + 63.
    d[6] = 0x4D;  // SCH-1, off
    d[3] = 0x05;  // Twin Reverb, on
    d[4] = 0x02;  // no EQ number 2: the first one, on
    d[9] = 0x76;  // user cabinet 54, off
    d[2] = 0x7F;  // no EFX 63: the first one, off
    preset.setupPresetFromNuxDataArray(d);
    EXPECT_EQ(preset.effectsForFXID(6)[preset.selectedForFXID(6)]->name(), "SCH-1");
    EXPECT_FALSE(preset.enabledForFXID(6));
    EXPECT_EQ(preset.effectsForFXID(3)[preset.selectedForFXID(3)]->name(), "Twin Reverb");
    EXPECT_TRUE(preset.enabledForFXID(3));
    // A number without a model selects the first one, but the on or off bit of the same byte still
    // counts: the EQ stays on here, and the EFX below is off.
    EXPECT_EQ(preset.selectedForFXID(4), 0);
    EXPECT_TRUE(preset.enabledForFXID(4));
    EXPECT_EQ(preset.selectedForFXID(9), 53);
    EXPECT_FALSE(preset.enabledForFXID(9));
    EXPECT_EQ(preset.selectedForFXID(2), 0);
    EXPECT_FALSE(preset.enabledForFXID(2));
}

TEST_F(PlugProPresetTest, ShortOrOddPayloadsApplyWhatTheyHold) {
    const std::vector<int> fresh{5, 1, 6, 2, 3, 9, 4, 8, 7};
    const std::vector<int> other{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Numbers in front of the chain that are no identifiers are skipped before nine entries are
    // read. The lengths sit at the borders: 84 bytes end just before the volume, 85 just include
    // it, and 95 hold six of the nine chain entries.
    struct Case {
        const char* what;
        size_t length;
        std::vector<int> chainBytes;  // written from byte 89
        std::vector<int> chain;
        double volume;
        const char* line;  // nullptr: no debug line expected
    } cases[] = {
        {"chain after one leading zero", 113, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, other, 0, nullptr},
        {"three leading non-identifiers",
         113,
         {0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         other,
         0,
         nullptr},
        {"not a permutation", 113, {1, 1, 3, 4, 5, 6, 7, 8, 9}, fresh, 0, "not a permutation"},
        {"an identifier above 9", 113, {1, 2, 3, 4, 5, 6, 7, 8, 12}, fresh, 0, "not a permutation"},
        {"no chain bytes", 89, {}, fresh, -6, "doesn't contain FX chain order"},
        {"volume but no chain", 85, {}, fresh, -6, "doesn't contain FX chain order"},
        {"chain cut short", 95, {1, 2, 3, 4, 5, 6}, fresh, -6, "doesn't contain FX chain order"},
        {"no volume", 84, {}, fresh, 0, "master volume outside of preset data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DebugConsole::instance().clear();
        NuxData d(113, 0);
        for (int k = 1; k <= 9; ++k) d[k] = 1;
        d[84] = 25;  // -6 dB
        for (size_t i = 0; i < c.chainBytes.size(); ++i) d[89 + i] = c.chainBytes[i];
        // Shortened last, after the volume and chain bytes have been written at their full-length
        // positions.
        d.resize(c.length);
        PlugProPreset p(&device, 0, QString());
        p.setupPresetFromNuxDataArray(d);
        EXPECT_EQ(chainOf(p), c.chain);
        // A missing chain does not keep the volume from being read; only a payload that ends
        // before byte 84 leaves it at 0.
        if (c.length > 84)
            EXPECT_EQ(p.volume(), -6.0);
        else
            EXPECT_EQ(p.volume(), c.volume);
        if (c.line) EXPECT_TRUE(printed(c.line));
    }

    PlugProPreset p(&device, 0, QString());
    p.setSelectedEffectForSlot(4, 3, false);
    // 0x45 would select model number 5 and switch it off, so any byte applied would show against
    // index 3, switched on.
    p.setupPresetFromNuxDataArray(NuxData(9, 0x45));
    EXPECT_EQ(p.selectedForFXID(3), 3) << "nine bytes or fewer change nothing";
    EXPECT_TRUE(p.enabledForFXID(3));
}

TEST_F(PlugProPresetTest, EveryGroupKeepsItsModelsValuesWhileAnotherIsSelected) {
    // The parameter belongs to a model that is not selected at this moment. Position 3 holds
    // identifier 2 in the default chain, so the selections below act on the same group.
    Parameter* wow = preset.effectsForFXID(2)[13]->parameters()[1];
    preset.setParameterValue(wow, 77, false);
    preset.setSelectedEffectForSlot(3, 13, false);
    preset.setSelectedEffectForSlot(3, 4, false);
    preset.setSelectedEffectForSlot(3, 13, false);
    EXPECT_EQ(preset.selectedEffect(3)->parameters()[1]->value(), 77);
}

TEST_F(PlugProPresetTest, ARandomisedPresetSurvivesItsPayload) {
    // A fixed seed makes a failing round repeatable, and the trace names its number.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        PlugProPreset a(&device, 0, QString());
        randomise(a, rng);
        const NuxData data = a.createNuxDataFromPreset();
        PlugProPreset b(&device, 0, QString());
        b.setupPresetFromNuxDataArray(NuxData(data.begin() + 2, data.end()));
        expectSamePreset(a, b);
        // Comparing the bytes as well as the presets catches a value that shifts a little each
        // time it is read and written.
        const NuxData again = b.createNuxDataFromPreset();
        for (size_t i = 0; i < data.size(); ++i)
            EXPECT_EQ(again[i], data[i]) << "a second trip changes no byte: " << i - 2;
        // Ends at the first failing round, which keeps the report short.
        if (HasFailure()) break;
    }
}

TEST_F(PlugProPresetTest, QRImportReadsPayloadAndSendsTheWholePreset) {
    PlugProPreset source(&device, 0, QString());
    std::mt19937 rng(7);
    randomise(source, rng);
    const QString text = Preset::qrTextFromData(source.createNuxDataFromPreset());
    EXPECT_EQ(preset.setupPresetFromQRData(text), PresetQRError::Ok);
    // Both presets share the device, so the count also shows that building and writing the source
    // sent nothing.
    EXPECT_EQ(device.fullPresetSends, 1);
    expectSamePreset(source, preset);
    EXPECT_TRUE(device.volumeSends.empty()) << "the volume travels with the full preset send";
}

TEST_F(PlugProPresetTest, OnlyFirmwareVersionZeroExists) {
    // Version 0 is accepted silently; another number leaves a line in the console.
    preset.setFirmwareVersion(0);
    EXPECT_FALSE(printed("firmware version"));
    preset.setFirmwareVersion(1);
    EXPECT_TRUE(printed("has no firmware version 1"));
}
