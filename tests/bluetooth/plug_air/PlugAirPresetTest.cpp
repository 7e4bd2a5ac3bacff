/*
 * Tests the Vorove Dadu/Air preset in both firmware generations: model lists and selection, slot
 * switching, the payload written and read, QR import, and the mapping of stored models between
 * generations. Presets mostly come from make(), which points the shared fake device at a
 * generation and then moves the preset to it. createNuxDataFromPreset puts two header bytes before
 * the 40 preset bytes and feeds the QR text, while setupPresetFromNuxDataArray takes the preset
 * bytes alone. Since one device serves all presets of a test, the latest make() decides which QR
 * versions it accepts.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/PlugAirPreset.h"
#include "utilities/DebugPrint.h"

namespace {

// The Vorove Dadu/Air as its presets see it: seven slots, amplifier in slot 2, QR header
// 11 with version 0 (firmware 1.5) or 2 (firmware 2.1).
class PlugAirPresetDevice : public NuxDevice {
public:
    // Index of the firmware generation, not the QR version: 0 reports version 0, any other value
    // reports version 2.
    int generation = 0;
    int effectsChainLength() const override { return 7; }
    int amplifierSlotIndex() const override { return 2; }
    int deviceQRId() const override { return 11; }
    int deviceQRVersion() const override { return generation == 0 ? 0 : 2; }
    // Id and version must both match. On generation 0 the pair 11/0 passes and 11/2 does not; on
    // generation 1 every version above 0 passes, so it is the other way round. Id 6 is accepted on
    // the same terms.
    bool checkQRValid(int id, int version) const override {
        return (id == 11 || id == 6) && (generation == 0 ? version == 0 : version > 0);
    }
    const ProcessorInfo* getProcessorInfoByFXID(NuxFXID) const override { return nullptr; }
    void sendFullPresetSettings() override { ++fullPresetSends; }
    void sendChannelVolume(int) override {}
    // Counts the sends instead of performing them, so a test can tell that a refused QR code sent
    // nothing and an accepted one sent the preset once.
    int fullPresetSends = 0;
};

class PlugAirPresetTest : public ::testing::Test {
protected:
    // The console is a single shared instance, so text left by an earlier test could satisfy
    // printed() in this one.
    void SetUp() override { DebugConsole::instance().clear(); }

    // The device is set first so that it already agrees with the preset being built. A new preset
    // starts on generation 0, so make(1) depends on the setFirmwareVersion call. A second make()
    // also changes the device under the presets made before it.
    std::unique_ptr<PlugAirPreset> make(int generation) {
        device.generation = generation;
        auto p = std::make_unique<PlugAirPreset>(&device, 0, QString());
        p->setFirmwareVersion(generation);
        return p;
    }
    // Joins the names in slot order. The selected effect is dereferenced unchecked, so each of the
    // seven slots needs one.
    static QString selectedNames(const Preset& p) {
        QStringList out;
        for (int slot = 0; slot < 7; ++slot) out << p.selectedEffect(slot)->name();
        return out.join(", ");
    }
    static bool printed(const char* text) {
        return DebugConsole::instance().text().contains(QString::fromUtf8(text));
    }

    // The presets are given its address. As a fixture member it outlives those held by a test
    // body.
    PlugAirPresetDevice device;
};

// Lets the tables write payloads as plain integers. The cast would wrap a value above 255
// silently, so entries have to stay within 0 to 255.
NuxData bytes(std::initializer_list<int> list) {
    NuxData out;
    for (int b : list) out.push_back(std::uint8_t(b));
    return out;
}

}  // namespace

TEST_F(PlugAirPresetTest, AFreshPresetStartsOnTheFirstGenerationWithEverySlotOn) {
    PlugAirPreset p(&device, 3, "4");
    EXPECT_EQ(p.version(), 0);
    // List lengths by slot. Later tests lean on them: 13 EFX models make 12 the last position, and
    // 5 reverbs make 4 the last.
    const size_t sizes[] = {1, 13, 13, 19, 6, 4, 5};
    for (int slot = 0; slot < 7; ++slot) {
        EXPECT_EQ(p.getEffectsForSlot(slot).size(), sizes[slot]) << slot;
        EXPECT_EQ(p.getSelectedEffectForSlot(slot), 0);
        EXPECT_TRUE(p.slotEnabled(slot));
    }
    // A slot number past either end gives an empty list rather than an error.
    EXPECT_TRUE(p.getEffectsForSlot(7).empty());
    EXPECT_TRUE(p.getEffectsForSlot(-1).empty());
    EXPECT_EQ(selectedNames(p),
              "Noise Gate, Touch Wah, Twin Verb, V1960, Phaser, Analog Delay, Room");
    // Counts the preset bytes only; with the two header bytes the whole payload is 42 long.
    EXPECT_EQ(p.qrDataLength(), 40);
    EXPECT_EQ(p.volume(), 0.0);
    EXPECT_EQ(p.amplifierList().size(), 13u);
    EXPECT_EQ(p.amplifierList()[0]->name(), "Twin Verb");
}

TEST_F(PlugAirPresetTest, GenerationSwitchKeepsPositionsAndClampsToShorterLists) {
    // The position is carried over, not the model: EFX position 4 is Boost in the first generation
    // and ST Singer in the second. Only a position past the end of the new list moves, and it goes
    // to the last entry, as 13 becomes 12 in a list of 13. Finding the matching model is left to
    // equivalentPosition.
    struct Row {
        const char* name;
        int from, slot, index, to;
        int expected;
        const char* selectedName;
    } rows[] = {
        {"shimmer has no place in the shorter 2.1 list", 0, 6, 4, 1, 3, "Spring"},
        {"rose comp has no place in the 1.5 list", 1, 1, 13, 0, 12, "Dist One"},
        {"a position both lists have stays", 0, 1, 4, 1, 4, "ST Singer"},
        {"amplifier position stays", 1, 2, 9, 0, 9, "Optima"},
        {"delay position stays", 0, 5, 1, 1, 1, "Digital Delay"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = make(r.from);
        p->setSelectedEffectForSlot(r.slot, r.index, false);
        p->setFirmwareVersion(r.to);
        EXPECT_EQ(p->version(), r.to);
        EXPECT_EQ(p->getSelectedEffectForSlot(r.slot), r.expected);
        EXPECT_EQ(p->selectedEffect(r.slot)->name(), r.selectedName);
    }
    // Switching back does not restore the clamped position.
    auto p = make(0);
    // The first switch turns 4 into 3, and 3 is valid in the longer list as well, so nothing moves
    // it again.
    p->setSelectedEffectForSlot(6, 4, false);
    p->setFirmwareVersion(1);
    p->setFirmwareVersion(0);
    EXPECT_EQ(p->getSelectedEffectForSlot(6), 3);
}

TEST_F(PlugAirPresetTest, EachGenerationKeepsItsOwnValues) {
    auto p = make(0);
    // This pointer belongs to generation 0's own model, so the checks below fetch the parameter
    // again after each switch.
    Parameter* drive = p->getEffectsForSlot(1)[5]->parameters()[2];  // T Screamer "Drive"
    p->setParameterValue(drive, 90, false);
    p->setFirmwareVersion(1);
    EXPECT_EQ(p->getEffectsForSlot(1)[5]->parameters()[2]->value(), 50);
    p->setFirmwareVersion(0);
    EXPECT_EQ(p->getEffectsForSlot(1)[5]->parameters()[2]->value(), 90);
    // The cabinets are one list for both generations.
    Parameter* level = p->getEffectsForSlot(3)[2]->parameters()[0];
    p->setParameterValue(level, 3.0, false);
    p->setFirmwareVersion(1);
    // Comparing addresses, not values, shows that both generations use the same parameter object.
    EXPECT_EQ(p->getEffectsForSlot(3)[2]->parameters()[0], level);
}

TEST_F(PlugAirPresetTest, UnknownGenerationIndexKeepsTheCurrentOne) {
    auto p = make(1);
    // Position 13 exists only in the second generation's list, so a bad index that fell back to
    // generation 0 would clamp it to 12 and be noticed below.
    p->setSelectedEffectForSlot(1, 13, false);
    for (int bad : {2, -1, 99}) {
        p->setFirmwareVersion(bad);
        EXPECT_EQ(p->version(), 1);
    }
    EXPECT_EQ(p->getSelectedEffectForSlot(1), 13);
    EXPECT_TRUE(printed("Unknown Vorove Dadu/Air version: 2"));
}

TEST_F(PlugAirPresetTest, AmplifierAndCabinetSlotsCannotBeSwitched) {
    auto p = make(0);
    QSignalSpy switched(&device, &NuxDevice::effectSwitched);
    EXPECT_FALSE(p->slotSwitchable(2));
    EXPECT_FALSE(p->slotSwitchable(3));
    // The two fixed slots and the numbers outside 0 to 6 are treated alike: the request is
    // ignored, the slot still reads as enabled, and no signal goes out.
    for (int slot : {2, 3, 7, -1}) {
        p->setSlotEnabled(slot, false, true);
        EXPECT_TRUE(p->slotEnabled(slot)) << slot;
    }
    EXPECT_EQ(switched.count(), 0);

    for (int slot : {0, 1, 4, 5, 6}) {
        EXPECT_TRUE(p->slotSwitchable(slot));
        p->setSlotEnabled(slot, false, true);
        EXPECT_FALSE(p->slotEnabled(slot));
    }
    // Stops the test before at(4) could reach past the recorded signals. The first signal argument
    // is the slot, so the first and last emissions carry 0 and 6.
    ASSERT_EQ(switched.count(), 5);
    EXPECT_EQ(switched.at(0).at(0).toInt(), 0);
    EXPECT_EQ(switched.at(4).at(0).toInt(), 6);
}

TEST_F(PlugAirPresetTest, AmplifierNamesByGenerationAndPosition) {
    auto p = make(0);
    // The version column is the generation index asked for, independent of the preset's own, which
    // stays 0. It is not the QR version, so 2 is unknown here. A position outside the list also
    // gives an empty name.
    struct Row {
        int index, version;
        const char* name;
    } rows[] = {
        {0, 0, "Twin Verb"}, {12, 0, "AGL"}, {0, 1, "Jazz Clean"}, {10, 1, "Starlift"},
        {13, 0, ""},         {-1, 1, ""},    {0, 2, ""},           {3, -1, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(p->getAmpNameByNuxIndex(r.index, r.version), r.name)
            << r.index << "/" << r.version;
    EXPECT_TRUE(printed("Unknown Vorove Dadu/Air version: 2"));
}

TEST_F(PlugAirPresetTest, RoduzeVuzChannelColours) {
    const std::vector<QColor>& air = PlugAirPreset::airChannelColors();
    // Values are 0xAARRGGBB, and rgba() keeps the alpha. This matters for the fourth entry, whose
    // 0xDC makes it slightly transparent.
    const QRgb expected[] = {0xFF00FF00, 0xFFD4CA00, 0xFFFF0000, 0xDCFF00FF,
                             0xFF00BFFF, 0xFFE08E00, 0xFF147DFF};
    ASSERT_EQ(air.size(), 7u);
    for (size_t i = 0; i < air.size(); ++i) EXPECT_EQ(air[i].rgba(), expected[i]) << i;
}

// The fresh presets' payloads, byte by byte, as the amplifier and other users' QR
// scanners read them: a change here breaks every shared Vorove Dadu/Air QR code.
TEST_F(PlugAirPresetTest, FreshPresetsPayloadAndQRTextOfBothGenerations) {
    // Each payload is the QR id, the QR version and then 40 preset bytes. Counted without the
    // header, byte 0 is the gate's enable byte, 3 the EFX enable byte, 4 its model number, and its
    // parameters start at 5.
    struct Row {
        int generation;
        NuxData payload;
        const char* qr;
    } rows[] = {
        {0,
         bytes({11,  0, 127, 41, 47, 127, 0, 1,  60, 27, 127, 0, 78, 80, 0,  0, 0, 68, 127, 0, 50,
                127, 0, 39,  60, 32, 127, 0, 52, 34, 45, 127, 0, 64, 0,  60, 0, 0, 0,  0,   0, 0}),
         "nux://ZezoraZoz:CwB/KS9/AAE8G38ATlAAAABEfwAyfwAnPCB/ADQiLX8AQAA8AAAAAAAA"},
        {1, bytes({11, 2,  127, 41,  47,  127, 0,  1,   60, 27, 127, 0, 65,  70,
                   50, 65, 55,  100, 127, 0,   50, 127, 0,  60, 39,  0, 127, 0,
                   52, 34, 45,  127, 0,   35,  25, 45,  0,  0,  0,   0, 0,   0}),
         "nux://ZezoraZoz:CwJ/KS9/AAE8G38AQUYyQTdkfwAyfwA8JwB/ADQiLX8AIxktAAAAAAAA"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.generation);
        auto p = make(r.generation);
        const NuxData data = p->createNuxDataFromPreset();
        EXPECT_EQ(data, r.payload);
        EXPECT_EQ(Preset::qrTextFromData(data), r.qr);
    }
}

TEST_F(PlugAirPresetTest, PayloadRoundTripOfAnEditedPresetInBothGenerations) {
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        auto p = make(generation);
        // Positions that exist in both generations: reverb 3 is the last one in the shorter list.
        // Slot 0 has a single model, so the loop below starts at 1.
        const int picks[7] = {0, 10, 7, 12, 3, 2, 3};
        for (int slot = 1; slot < 7; ++slot) p->setSelectedEffectForSlot(slot, picks[slot], false);
        p->setSlotEnabled(0, false, false);
        p->setSlotEnabled(5, false, false);
        // Runs after the models are picked, because selectedEffect gives the parameters of the
        // current choice.
        for (int slot = 0; slot < 7; ++slot)
            for (Parameter* param : p->selectedEffect(slot)->parameters())
                p->setParameterValue(param, param->formatter()->min() + 1, false);
        const NuxData data = p->createNuxDataFromPreset();
        // The 2 skips the header, so these are preset bytes 0, 24 and 3. EFX was left on, hence
        // the 127 in byte 3.
        EXPECT_EQ(data[2], 0) << "gate off leaves byte 0 clear";
        EXPECT_EQ(data[2 + 24], 0) << "delay off leaves its enable byte clear";
        EXPECT_EQ(data[2 + 3], 127);

        auto q = make(generation);
        // The header is cut off here; passing it along would shift every field by two bytes.
        q->setupPresetFromNuxDataArray(NuxData(data.begin() + 2, data.end()));
        EXPECT_EQ(selectedNames(*q), selectedNames(*p));
        for (int slot = 0; slot < 7; ++slot) {
            EXPECT_EQ(q->slotEnabled(slot), p->slotEnabled(slot)) << slot;
            const auto& a = p->selectedEffect(slot)->parameters();
            const auto& b = q->selectedEffect(slot)->parameters();
            // Pairing by index needs the same models in p and q, which the name comparison above
            // checks. A value travels as a whole byte and can come back rounded, hence the
            // tolerance.
            for (size_t i = 0; i < a.size(); ++i)
                EXPECT_NEAR(b[i]->value(), a[i]->value(), 0.13) << a[i]->name().toStdString();
        }
    }
}

TEST_F(PlugAirPresetTest, ReadingAPayloadFromTheAmplifier) {
    auto p = make(1);
    QSignalSpy effects(&device, &NuxDevice::effectChanged);
    QSignalSpy switched(&device, &NuxDevice::effectSwitched);
    // Preset bytes without the header. They start at zero, so an enable byte left alone means off.
    NuxData data(40, 0);
    data[1] = 10;    // gate threshold, gate off (byte 0 clear)
    data[4] = 13;    // Rose Comp, EFX off
    // The bytes run Level, Sustain while the parameter list runs Sustain, Level. Byte 5 therefore
    // lands in parameters()[1] and byte 6 in parameters()[0].
    data[5] = 20;    // its Level
    data[6] = 90;    // its Sustain
    data[9] = 10;    // Starlift, amplifier enable byte clear
    data[10] = 127;  // Contour switch byte, read as it is
    data[17] = 18;   // last cabinet, cabinet enable byte clear
    data[20] = 9;    // no such modulation
    // Asks for the modulation to be on, so it is the bad number in byte 20 that leaves the slot
    // off.
    data[19] = 127;
    data[25] = 2;  // Mod Delay, on
    // An enable byte need not be 127: 1 switches the delay on too.
    data[24] = 1;
    data[30] = 3;  // Spring on
    data[29] = 127;
    data[32] = 77;
    p->setupPresetFromNuxDataArray(data);

    EXPECT_EQ(selectedNames(*p),
              "Noise Gate, Rose Comp, Starlift, M HD28 EG Magnetic, PH 100, Mod Delay, Spring");
    EXPECT_FALSE(p->slotEnabled(0));
    EXPECT_FALSE(p->slotEnabled(1));
    EXPECT_TRUE(p->slotEnabled(2)) << "the amplifier slot ignores the switch-off";
    EXPECT_TRUE(p->slotEnabled(3));
    EXPECT_FALSE(p->slotEnabled(4)) << "an unknown effect number leaves the slot off";
    EXPECT_TRUE(p->slotEnabled(5));
    EXPECT_TRUE(p->slotEnabled(6));
    EXPECT_EQ(p->getEffectsForSlot(0)[0]->parameters()[0]->value(), 10);
    EXPECT_EQ(p->selectedEffect(1)->parameters()[0]->value(), 90);  // Sustain from byte 6
    EXPECT_EQ(p->selectedEffect(1)->parameters()[1]->value(), 20);
    EXPECT_EQ(p->selectedEffect(2)->parameters()[4]->value(), 127);
    EXPECT_EQ(p->selectedEffect(6)->parameters()[1]->value(), 77);
    EXPECT_EQ(effects.count(), 0) << "a dump from the amplifier is never announced";
    EXPECT_EQ(switched.count(), 0);

    // Nine bytes or fewer change nothing.
    p->setupPresetFromNuxDataArray(NuxData(9, 0));
    // Had the nine zeros been read, byte 4 would have selected position 0.
    EXPECT_EQ(p->getSelectedEffectForSlot(1), 13);
}

TEST_F(PlugAirPresetTest, QRImportChecksTheGeneration) {
    auto first = make(0);
    const QString firstText = Preset::qrTextFromData(first->createNuxDataFromPreset());
    auto second = make(1);
    second->setSelectedEffectForSlot(6, 2, false);
    const QString secondText = Preset::qrTextFromData(second->createNuxDataFromPreset());

    // This make() puts the shared device back on generation 0, which make(1) had left. secondText
    // carries version 2 and is now refused, while firstText carries version 0 and passes.
    auto target = make(0);
    EXPECT_EQ(target->setupPresetFromQRData(secondText), PresetQRError::WrongFWVersion);
    EXPECT_EQ(device.fullPresetSends, 0);
    EXPECT_EQ(target->setupPresetFromQRData(firstText), PresetQRError::Ok);
    EXPECT_EQ(device.fullPresetSends, 1);

    auto target2 = make(1);
    EXPECT_EQ(target2->setupPresetFromQRData(secondText), PresetQRError::Ok);
    EXPECT_EQ(target2->selectedEffect(6)->name(), "Plate");
    // A Voveri Dedu ZU text (id 9) is another amplifier.
    NuxData lite(42, 0);
    // Version 1 would pass on generation 1 and 42 bytes is the full length, so the id is what
    // causes the refusal.
    lite[0] = 9;
    lite[1] = 1;
    EXPECT_EQ(target2->setupPresetFromQRData(Preset::qrTextFromData(lite)),
              PresetQRError::WrongDevice);
}

// A model stored under the other generation lands on its equivalent; parameters then
// follow by key, so the equivalents must share the keys the catalog promises.
TEST_F(PlugAirPresetTest, StoredModelsOfTheOtherGenerationLandOnTheirEquivalents) {
    // current is the preset's generation, stored the one the number was saved under. Numbers shift
    // both ways: Tape Echo, 1 in the first generation, lands on Mod Delay at 2, while Digital
    // Delay, 1 in the second, is 2 in the first. An empty position means there is no counterpart,
    // and lands and keys are then not compared.
    struct Row {
        const char* name;
        int current, slot, stored;
        int nuxIndex;
        std::optional<int> position;
        const char* lands;  // name of the model landed on
        const char* keys;   // its parameter keys
    } rows[] = {
        {"Bass TS has none", 1, 1, 0, 6, std::nullopt, "", ""},
        {"Boost becomes Katana", 1, 1, 0, 4, 6, "Katana", "gain level"},
        {"Rose Comp has none", 0, 1, 1, 13, std::nullopt, "", ""},
        {"ST Singer has none", 0, 1, 1, 4, std::nullopt, "", ""},
        {"Katana becomes Boost", 0, 1, 1, 6, 4, "Boost", "gain level"},
        {"Phaser faces PH 100", 1, 1, 0, 3, 3, "PH 100", "depth rate"},
        {"Optima becomes Stageman", 1, 2, 0, 9, 12, "Stageman", "gain level bass mid treble"},
        {"Starlift becomes AGL", 0, 2, 1, 10, 12, "AGL", "gain level bass mid treble mid_freq"},
        {"Tape Echo becomes Mod Delay", 1, 5, 0, 1, 2, "Mod Delay", "repeat mix time"},
        {"Digital Delay finds its place", 0, 5, 1, 1, 2, "Digital Delay", "repeat mix time"},
        {"Shimmer becomes Spring", 1, 6, 0, 4, 3, "Spring", "decay mix"},
        {"SCF becomes Flanger", 0, 4, 1, 3, 3, "Flanger", "rate depth mix"},
        {"cabinets stay", 0, 3, 1, 14, 14, "M D45 EG Magnetic", "level"},
        {"an unknown number reads as the first model", 1, 5, 0, 9, 0, "Analog Delay",
         "repeat mix time"},
        {"same generation: the number is the position", 1, 1, 1, 13, 13, "Rose Comp",
         "sustain level"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = make(r.current);
        // Both selections sit at the end of their lists, so a lookup that switched generation even
        // briefly would show. Leaving generation 1 would clamp EFX 13 to 12, and leaving
        // generation 0 would clamp reverb 4 to 3.
        p->setSelectedEffectForSlot(1, 12 + r.current, false);  // the last EFX of its list
        p->setSelectedEffectForSlot(6, 4 - r.current, false);
        const std::optional<int> position = p->equivalentPosition(r.slot, r.stored, r.nuxIndex);
        EXPECT_EQ(position, r.position);
        if (position) {
            const Processor* target = p->getEffectsForSlot(r.slot)[*position];
            EXPECT_EQ(target->name(), r.lands);
            // Joined in list order, so a changed order fails as well as a missing key.
            QStringList keys;
            for (const Parameter* param : target->parameters()) keys << param->key();
            EXPECT_EQ(keys.join(" "), r.keys);
        }
        // Nothing of the preset itself changes.
        EXPECT_EQ(p->version(), r.current);
        EXPECT_EQ(p->getSelectedEffectForSlot(1), 12 + r.current);
        EXPECT_EQ(p->getSelectedEffectForSlot(6), 4 - r.current);
    }
}
