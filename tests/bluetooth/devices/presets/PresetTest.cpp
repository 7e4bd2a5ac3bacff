/*
 * Drives Preset through a fake amplifier family with five slots: gate, amplifier, modulation,
 * delay and reverb. Payload bytes, given whole, in pieces or as QR text, are decoded into slot
 * state, and the writer turns that state back into bytes, which most reading tests compare.
 * Changes are announced through signals of the device rather than of the preset, so the spies
 * watch the device. Calls that edit a slot can announce, while reading a payload stays silent.
 * Unusable input must leave the preset as it was or select a defined fallback.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/devices/presets/Preset.h"
#include "support/FakeNuxDevice.h"
#include "support/FakePreset.h"
#include "utilities/DebugPrint.h"

namespace {

class PresetTest : public ::testing::Test {
protected:
    // The console is one instance for the whole process. Without this, a line logged by an earlier
    // test could satisfy consoleHas() in a later one.
    void SetUp() override { DebugConsole::instance().clear(); }

    // A full payload of the fake family, as the amplifier would send it.
    static NuxData payload() {
        // These offsets count from the start of the payload. The writer puts two header bytes in
        // front, so the tests find payload byte n at 2 + n in its output. Bytes not set below stay
        // 0.
        NuxData data(40, 0);
        data[0] = 127;    // gate on
        data[1] = 10;     // gate threshold
        data[2] = 20;     // gate sustain
        data[3] = 30;     // amp gain
        data[4] = 40;     // amp master
        data[10] = 0x01;  // Flanger, on (the bit means off)
        data[11] = 90;    // Flanger rate
        data[20] = 1;     // Tape
        data[21] = 0x7F;  // delay on
        data[22] = 80;    // Tape time
        data[30] = 1;     // Hall
        data[31] = 5;     // Hall decay (not read: the slot has no enable byte)
        return data;
    }
    bool consoleHas(const char* text) const {
        return DebugConsole::instance().text().contains(QString::fromUtf8(text));
    }

    // The order matters: the preset is given the device's address, and members are destroyed in
    // reverse order, so the device outlives the preset.
    FakeNuxDevice device;
    FakePreset preset{&device, 2, "3"};
};

TEST_F(PresetTest, ANewPresetSelectsTheFirstModelAndSwitchesEverySlotOn) {
    EXPECT_EQ(preset.channel(), 2);
    EXPECT_EQ(preset.channelName(), "3");
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(preset.getSelectedEffectForSlot(slot), 0);
        EXPECT_TRUE(preset.slotEnabled(slot));
    }
    // Slot 7 does not exist. The lookups answer with an empty list and a null pointer, so callers
    // that pass an unchecked slot must test for both.
    EXPECT_TRUE(preset.getEffectsForSlot(7).empty());
    EXPECT_EQ(preset.selectedEffect(7), nullptr);
    EXPECT_FALSE(preset.changes().canUndo());
}

TEST_F(PresetTest, ParameterValuesAreAnnouncedOnlyWithNotify) {
    QSignalSpy spy(&device, &NuxDevice::parameterChanged);
    Parameter* rate = preset.getEffectsForSlot(2)[0]->parameters()[0];
    // The value is stored either way and the flag decides only about the signal. The second call
    // leaves the flag out, which shows that announcing is the default.
    preset.setParameterValue(rate, 33, false);
    EXPECT_EQ(rate->value(), 33);
    EXPECT_EQ(spy.count(), 0);
    preset.setParameterValue(rate, 44);
    EXPECT_EQ(rate->value(), 44);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Parameter*>(), rate);  // the same object
}

TEST_F(PresetTest, EffectChoicesAnnounceTheSlotNumber) {
    QSignalSpy spy(&device, &NuxDevice::effectChanged);
    preset.setSelectedEffectForSlot(3, 1, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);  // the slot, not the index
    EXPECT_EQ(preset.getSelectedEffectForSlot(3), 1);
    // A silent choice is stored like any other, while the count stays at the 1 reached above.
    preset.setSelectedEffectForSlot(2, 2, false);
    EXPECT_EQ(preset.getSelectedEffectForSlot(2), 2);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PresetTest, AnEffectIndexOutsideTheListIsIgnored) {
    QSignalSpy spy(&device, &NuxDevice::effectChanged);
    // Slot 2 has three models, so 3 is the first index past the end. A bad index is dropped rather
    // than clamped: clamping 3 or 1000 would have selected model 2.
    for (int index : {3, -1, 1000}) preset.setSelectedEffectForSlot(2, index, true);
    preset.setSelectedEffectForSlot(9, 0, true);  // a slot without models
    EXPECT_EQ(preset.getSelectedEffectForSlot(2), 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(PresetTest, SlotSwitchingAnnouncesExceptForSlotsThatCannotBeSwitched) {
    QSignalSpy spy(&device, &NuxDevice::effectSwitched);
    preset.setSlotEnabled(4, false, true);
    EXPECT_FALSE(preset.slotEnabled(4));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
    // The gate can be switched, so the unchanged count comes from the false flag and not from a
    // refusal.
    preset.setSlotEnabled(0, false, false);
    EXPECT_FALSE(preset.slotEnabled(0));
    EXPECT_EQ(spy.count(), 1);
    preset.setSlotEnabled(1, false, true);  // the single amplifier cannot be switched
    preset.setSlotEnabled(8, false, true);  // no such slot
    EXPECT_TRUE(preset.slotEnabled(1));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PresetTest, SlotMovesAnnounceTheTargetPosition) {
    QSignalSpy spy(&device, &NuxDevice::slotSwapped);
    preset.swapProcessorSlots(0, 4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
    EXPECT_EQ(preset.swaps, (std::vector<std::pair<int, int>>{{0, 4}}));
    // Valid positions are 0 to 4, so 5 and -1 sit just outside at either end. A refused move
    // reaches neither the signal nor the list of swaps that the fake keeps.
    preset.swapProcessorSlots(0, 5);
    preset.swapProcessorSlots(-1, 2);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(preset.swaps.size(), 1u);
}

TEST_F(PresetTest, BaseLookupsAndColours) {
    // In the base class slot numbers and effect ids map one to one, and the same holds for effect
    // numbers and list indexes while they are in range. A number outside the list becomes 0, so
    // the result can be used as an index when the list has entries.
    EXPECT_EQ(preset.getFXIDFromSlot(3), NuxFXID(3));
    EXPECT_EQ(preset.getSlotFromFXID(NuxFXID(2)), 2);
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(2), 1), 1);
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(2), 3), 0);  // outside the list
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(2), -4), 0);
    EXPECT_EQ(preset.getAmpNameByNuxIndex(0, 0), "Single Amp");
    EXPECT_EQ(preset.getAmpNameByNuxIndex(12, 0), "Single Amp");
    // rgba() packs the alpha byte first, so 0xFF000030 is an opaque dark blue and 0xDCE6E6FF below
    // is partly transparent. The grey 0xFF9E9E9E is the fallback both for a slot without a
    // descriptor and for channel 11, which lies past the eight channel colours.
    EXPECT_EQ(preset.effectColor(2).rgba(), 0xFF000030u);
    EXPECT_EQ(preset.effectColor(4).rgba(), 0xFF9E9E9Eu);  // no descriptor
    EXPECT_EQ(preset.channelColor().rgba(), 0xFFFF0000u);
    EXPECT_EQ(preset.channelColorsList().size(), 8u);
    EXPECT_EQ(preset.channelColorsList()[3].rgba(), 0xDCE6E6FFu);
    EXPECT_EQ(FakePreset(&device, 11).channelColor().rgba(), 0xFF9E9E9Eu);
    EXPECT_EQ(preset.volume(), 0.0);
    preset.setVolume(5, true);  // the base keeps no volume and sends nothing
    EXPECT_EQ(preset.volume(), 0.0);
    EXPECT_TRUE(device.volumeSends.empty());
}

TEST_F(PresetTest, ReaderSetsEveryLayoutWithoutAnnouncing) {
    QSignalSpy params(&device, &NuxDevice::parameterChanged);
    QSignalSpy effects(&device, &NuxDevice::effectChanged);
    QSignalSpy switches(&device, &NuxDevice::effectSwitched);
    // The payload selects a model other than the first in slots 2, 3 and 4, so the checks below
    // cannot pass on the state of a new preset.
    preset.setupPresetFromNuxDataArray(payload());

    EXPECT_TRUE(preset.slotEnabled(0));
    EXPECT_NEAR(preset.getEffectsForSlot(0)[0]->parameters()[0]->value(), 10, 1e-9);
    EXPECT_NEAR(preset.getEffectsForSlot(1)[0]->parameters()[1]->value(), 40, 1e-9);
    EXPECT_EQ(preset.getSelectedEffectForSlot(2), 1);
    EXPECT_TRUE(preset.slotEnabled(2));
    EXPECT_EQ(preset.selectedEffect(2)->parameters()[0]->value(), 90);
    EXPECT_EQ(preset.getSelectedEffectForSlot(3), 1);
    EXPECT_TRUE(preset.slotEnabled(3));
    EXPECT_EQ(preset.selectedEffect(3)->parameters()[0]->value(), 80);
    // A slot with no enable byte is switched off and its parameters are not read.
    EXPECT_EQ(preset.getSelectedEffectForSlot(4), 1);
    EXPECT_FALSE(preset.slotEnabled(4));
    // Byte 31 holds 5, so finding 75 here shows that the parameter kept its earlier value.
    EXPECT_EQ(preset.selectedEffect(4)->parameters()[0]->value(), 75);

    // A count cannot be negative, so a sum of 0 means that each of the three spies stayed empty.
    EXPECT_EQ(params.count() + effects.count() + switches.count(), 0);
}

// One byte carries both the model number and the switch. In 0x43 the bit 0x40 means off and the
// remaining 0x03 is the model number. Number 3 selects list index 2 while number 1 selects index
// 1, so the number has to be looked up and cannot serve as the index.
TEST_F(PresetTest, SharedTypeAndEnableByte) {
    struct Row {
        const char* name;
        std::uint8_t byte;
        int selected;
        bool enabled;
    } rows[] = {
        {"0x43 selects model 3 and leaves the slot off", 0x43, 2, false},
        {"0x03 leaves it on", 0x03, 2, true},
        {"0x41 selects model 1, off", 0x41, 1, false},
    };
    for (const Row& r : rows) {
        // Each row gets its own preset, so a row that failed to set the slot could not pass on
        // what the row before it left behind.
        FakePreset p(&device);
        NuxData data = payload();
        data[10] = r.byte;
        p.setupPresetFromNuxDataArray(data);
        EXPECT_EQ(p.getSelectedEffectForSlot(2), r.selected) << r.name;
        EXPECT_EQ(p.slotEnabled(2), r.enabled) << r.name;
    }
}

TEST_F(PresetTest, AnUnknownEffectNumberSelectsTheFirstModelSwitchedOff) {
    // Starting from model 1 makes the later 0 a result of the read. A new preset would have shown
    // 0 anyway.
    preset.setSelectedEffectForSlot(3, 1, false);
    const double before = preset.getEffectsForSlot(3)[0]->parameters()[0]->value();
    NuxData data = payload();
    data[20] = 9;  // no delay has number 9
    // The 3 is there to be ignored: with an unknown model the parameter bytes have no known
    // meaning, so the first model must keep the value saved in before.
    data[22] = 3;
    preset.setupPresetFromNuxDataArray(data);
    EXPECT_EQ(preset.getSelectedEffectForSlot(3), 0);
    EXPECT_FALSE(preset.slotEnabled(3));
    EXPECT_EQ(preset.getEffectsForSlot(3)[0]->parameters()[0]->value(), before);
    // Written back, the slot holds the first model's number.
    EXPECT_EQ(preset.createNuxDataFromPreset()[2 + 20], 0);
}

TEST_F(PresetTest, PayloadsOfNineBytesOrFewerChangeNothing) {
    // Comparing the complete written payload covers every slot at once, so nothing that reaches
    // the payload can change unnoticed.
    const NuxData before = preset.createNuxDataFromPreset();
    preset.setupPresetFromNuxDataArray(NuxData(9, 0x41));
    preset.setupPresetFromNuxDataArray(NuxData());
    EXPECT_EQ(preset.createNuxDataFromPreset(), before);
}

TEST_F(PresetTest, ShortPayloadsAreNeverReadPastTheEnd) {
    // 12 bytes: gate, amp and the mod slot's byte 10 are there, the mod parameters
    // only partly, the delay and reverb bytes not at all.
    NuxData data = payload();
    // Indexes 0 to 11 remain. The Flanger rate at 11 is the last byte that can be read, while the
    // delay type at 20 and the reverb type at 30 are past the end.
    data.resize(12);
    // Model 1 is chosen beforehand to tell two cases apart: a missing type byte leaves the slot
    // alone, whereas an unknown number in a byte that is present resets it to model 0.
    preset.setSelectedEffectForSlot(3, 1, false);
    preset.setupPresetFromNuxDataArray(data);
    EXPECT_EQ(preset.getSelectedEffectForSlot(2), 1);
    EXPECT_EQ(preset.selectedEffect(2)->parameters()[0]->value(), 90);
    EXPECT_EQ(preset.getSelectedEffectForSlot(3), 1);  // slot left as it was
    EXPECT_TRUE(preset.slotEnabled(3));
    EXPECT_TRUE(consoleHas("Error: 20 outside of preset data!"));
    EXPECT_TRUE(consoleHas("Error: 30 outside of preset data!"));
}

TEST_F(PresetTest, WriterPutsTheHeaderAndEverySlot) {
    preset.setupPresetFromNuxDataArray(payload());
    const NuxData written = preset.createNuxDataFromPreset();
    // Two header bytes, the id and the version, followed by the 40 payload bytes.
    ASSERT_EQ(written.size(), 42u);
    EXPECT_EQ(written[0], FakeNuxDevice::kQRId);
    EXPECT_EQ(written[1], FakeNuxDevice::kQRVersion);
    NuxData expected = payload();
    expected[21] = 0x7F;  // the delay enable mask
    expected[31] = 75;    // the unread reverb decay is written as it is
    expected[12] = 0;     // Flanger has no second parameter
    EXPECT_EQ(NuxData(written.begin() + 2, written.end()), expected);

    // The slots store their off state differently. The modulation type 0x01 gains the bit 0x40 and
    // becomes 0x41, keeping its model number, while the gate's own enable byte goes to 0.
    preset.setSlotEnabled(2, false, false);
    preset.setSlotEnabled(0, false, false);
    const NuxData off = preset.createNuxDataFromPreset();
    EXPECT_EQ(off[2 + 10], 0x41);
    EXPECT_EQ(off[2 + 0], 0);
}

TEST_F(PresetTest, PiecesAreCollectedByIndexAndANewTotalStartsOver) {
    EXPECT_TRUE(preset.payloadPiecesReady());  // no pieces at all
    // Only completeness is tested here, so the contents do not matter. The four pieces also leave
    // an old total behind for the next step.
    for (int i = 0; i < 4; ++i) preset.addNuxPayloadPiece(NuxData(3, std::uint8_t(i)), i, 4);
    EXPECT_TRUE(preset.payloadPiecesReady());

    NuxData full = payload();
    // The total changes from 4 to 2, so the four old pieces are dropped. The second half arrives
    // first on purpose: the index decides where a piece goes, not the order of arrival.
    preset.addNuxPayloadPiece(NuxData(full.begin() + 20, full.end()), 1, 2);
    EXPECT_FALSE(preset.payloadPiecesReady());  // rebuilt with 2 empty pieces
    // This short piece must be replaced, not kept or extended. If its five bytes stayed in front,
    // the later bytes would move, position 20 would hold a 0 and the delay would come out as model
    // 0.
    preset.addNuxPayloadPiece(NuxData(5, 0), 0, 2);
    preset.addNuxPayloadPiece(NuxData(full.begin(), full.begin() + 20), 0, 2);  // replaces
    EXPECT_TRUE(preset.payloadPiecesReady());
    preset.setupPresetFromNuxData();
    EXPECT_EQ(preset.getSelectedEffectForSlot(3), 1);
    EXPECT_EQ(preset.createNuxDataFromPreset()[2 + 22], 80);

    // An empty collection also counts as ready, as at the start of this test. payloadPiecesReady()
    // alone therefore does not tell that there is a payload to read.
    preset.resetNuxData();
    EXPECT_TRUE(preset.payloadPiecesReady());
}

TEST_F(PresetTest, PiecesWithABadIndexOrTotalAreIgnoredWithADebugLine) {
    preset.addNuxPayloadPiece(NuxData(3, 1), 0, 2);
    // Several rows carry a total other than 2. The check must come before a new total rebuilds the
    // list: otherwise {0, -3} or {5, 3} would throw away the piece stored above.
    const struct { int index, total; } bad[] = {{2, 2}, {-1, 2}, {0, 0}, {0, -3}, {5, 3}};
    for (const auto& b : bad) preset.addNuxPayloadPiece(NuxData(3, 9), b.index, b.total);
    EXPECT_TRUE(consoleHas("Preset piece ignored"));
    preset.addNuxPayloadPiece(NuxData(3, 2), 1, 2);  // the first piece survived
    EXPECT_TRUE(preset.payloadPiecesReady());
}

// Adds helpers that build QR texts from raw bytes, so a test can give a text any header and any
// payload length, including ones that the reader must refuse.
class PresetQRTest : public PresetTest {
protected:
    QString qrOf(const NuxData& bytes) { return Preset::qrTextFromData(bytes); }
    // The id and the version are each cut to one byte and placed in front of the data, the same
    // layout that createNuxDataFromPreset() produces.
    NuxData withHeader(int id, int version, const NuxData& data) {
        NuxData bytes{std::uint8_t(id), std::uint8_t(version)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }
};

TEST_F(PresetQRTest, AValidTextIsReadAndSent) {
    // A second preset makes the text, so the tested one still holds its starting values and can
    // match the source only by reading it.
    FakePreset source(&device);
    source.setupPresetFromNuxDataArray(payload());
    const QString text = qrOf(source.createNuxDataFromPreset());
    EXPECT_TRUE(text.startsWith("nux://ZezoraZoz:"));

    QSignalSpy effects(&device, &NuxDevice::effectChanged);
    EXPECT_EQ(preset.setupPresetFromQRData(text), PresetQRError::Ok);
    EXPECT_EQ(preset.createNuxDataFromPreset(), source.createNuxDataFromPreset());
    // The import goes out as one complete preset, not as a message for each slot or parameter.
    EXPECT_EQ(device.fullPresetSends, 1);
    EXPECT_EQ(effects.count(), 0);  // read without announcements; the send is whole
}

TEST_F(PresetQRTest, RefusedTextsChangeAndSendNothing) {
    const NuxData good = payload();
    const QString goodBase64 = qrOf(withHeader(42, 1, good)).mid(16);
    // Each row spoils one aspect of a text that would otherwise be accepted. The rows with a space
    // or a non-ASCII letter need strict decoding, since a decoder that skips foreign characters
    // would accept them. A right header does not excuse a short payload: 39 bytes where 40 are
    // needed is refused as an unsupported format.
    struct Row {
        const char* name;
        QString text;
        PresetQRError result;
    } rows[] = {
        {"no prefix", goodBase64, PresetQRError::UnsupportedFormat},
        {"prefix not at the start", "x" + qrOf(withHeader(42, 1, good)),
         PresetQRError::UnsupportedFormat},
        {"invalid base64", "nux://ZezoraZoz:@@@@", PresetQRError::UnsupportedFormat},
        {"base64 with a space", "nux://ZezoraZoz:" + goodBase64.left(8) + " " + goodBase64.mid(8),
         PresetQRError::UnsupportedFormat},
        {"non-ASCII text", "nux://ZezoraZoz:" + goodBase64 + QString(QChar(0x00E9)),
         PresetQRError::UnsupportedFormat},
        {"nothing after the prefix", "nux://ZezoraZoz:", PresetQRError::UnsupportedFormat},
        {"one byte", qrOf(NuxData{42}), PresetQRError::UnsupportedFormat},
        {"other amplifier", qrOf(withHeader(9, 1, good)), PresetQRError::WrongDevice},
        {"other payload version", qrOf(withHeader(42, 2, good)), PresetQRError::WrongFWVersion},
        {"header only", qrOf(NuxData{42, 1}), PresetQRError::UnsupportedFormat},
        {"payload one byte short", qrOf(withHeader(42, 1, NuxData(good.begin(), good.end() - 1))),
         PresetQRError::UnsupportedFormat},
    };
    const NuxData before = preset.createNuxDataFromPreset();
    for (const Row& r : rows) {
        EXPECT_EQ(preset.setupPresetFromQRData(r.text), r.result) << r.name;
        // Checked after each row, so a text that is refused only after part of it was applied
        // would be caught and named.
        EXPECT_EQ(preset.createNuxDataFromPreset(), before) << r.name;
    }
    EXPECT_EQ(device.fullPresetSends, 0);
}

TEST_F(PresetQRTest, ALongerPayloadIsAccepted) {
    NuxData longer = payload();
    // The fake family needs 40 bytes. The 20 added ones are filled with 0x7F and must not disturb
    // the slots, so Flanger is still read from byte 10.
    longer.resize(60, 0x7F);
    EXPECT_EQ(preset.setupPresetFromQRData(qrOf(withHeader(42, 1, longer))), PresetQRError::Ok);
    EXPECT_EQ(preset.getSelectedEffectForSlot(2), 1);
}

}  // namespace
