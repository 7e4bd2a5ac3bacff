/*
 * Pins the presets of three amplifier families to literal tables of choices, byte positions,
 * control changes, QR text and colours. A test usually builds a fresh World per row or family,
 * changes the preset through its setters and reads it back through getters or as bytes.
 * createNuxDataFromPreset returns 42 bytes, two of header and 40 of payload, while
 * setupPresetFromNuxDataArray takes the payload alone, so tests that feed one into the other first
 * erase two bytes. Byte offsets in the tables count from the start of the payload.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>

#include "bluetooth/devices/presets/M8BTPreset.h"
#include "bluetooth/devices/presets/MLitePreset.h"
#include "bluetooth/devices/presets/MXXBTPreset.h"
#include "bluetooth/lite/LiteFamilyFakeDevice.h"

namespace {

// One of the three families that share the generic 40-byte payload.
struct Family {
    const char* name;
    // A factory rather than an instance, so a test can start with a device that no earlier row has
    // touched.
    std::function<std::unique_ptr<LiteFamilyFakeDevice>()> device;
    // Arguments are the device and the channel. The device goes in as a raw pointer, so the caller
    // keeps ownership and must let it outlive the preset.
    std::function<std::unique_ptr<Preset>(NuxDevice*, int)> preset;
};

// Wraps a preset constructor in one common signature, which lets a table hold unrelated preset
// classes side by side. The class must accept a device, a channel and a QString, and convert to a
// Preset pointer.
template <class P>
std::function<std::unique_ptr<Preset>(NuxDevice*, int)> presetOf() {
    return [](NuxDevice* d, int channel) { return std::make_unique<P>(d, channel, QString()); };
}

const Family kLite{"Lite", &LiteFamilyFakeDevice::lite, presetOf<MLitePreset>()};
const Family k8BT{"8BT", &LiteFamilyFakeDevice::bt8, presetOf<M8BTPreset>()};
const Family k2040BT{"20/40 BT", &LiteFamilyFakeDevice::bt2040, presetOf<MXXBTPreset>()};
// Tests that loop over this list pick up a new family by themselves; the row tables name their
// families by hand and need their own entries.
const Family* const kFamilies[] = {&kLite, &k8BT, &k2040BT};

// Member order matters: the device is declared first because the preset's initialiser uses
// device.get(), and members are destroyed in reverse, so the preset goes before the device it
// points to.
struct World {
    explicit World(const Family& f) : device(f.device()), preset(f.preset(device.get(), 0)) {}
    std::unique_ptr<LiteFamilyFakeDevice> device;
    std::unique_ptr<Preset> preset;
};

// Renders each model as "name=number" in list order, for example "Room=10", so one comparison
// covers names, device numbers and display order together.
QStringList choices(const Preset& p, int slot) {
    QStringList out;
    for (const Processor* e : p.getEffectsForSlot(slot))
        out << QStringLiteral("%1=%2").arg(e->name()).arg(e->nuxIndex());
    return out;
}

TEST(LegacyPresets, ChoiceListsAreTheAmplifiersOwnInDisplayOrder) {
    struct Row {
        const Family* family;
        int slot;
        QStringList expected;
    };
    // Rows with an empty list ask for the slot just past the chain (4 on the Lite, 5 on the 8BT),
    // which must yield no models. In Lite slot 3 the numbers jump from 3 to 10, so position and
    // device number differ: Plate is at position 6 but has number 12.
    const Row rows[] = {
        {&kLite, 0, {"Noise Gate=0"}},
        {&kLite, 1, {"Amplifier=0"}},
        {&kLite, 2, {"Phaser=0", "Chorus=1", "Tremolo=2", "Vibe=3"}},
        {&kLite,
         3,
         {"Delay 1=0", "Delay 2=1", "Delay 3=2", "Delay 4=3", "Room=10", "Hall=11", "Plate=12",
          "Spring=13"}},
        {&kLite, 4, {}},
        {&k8BT, 0, {"Noise Gate=0"}},
        {&k8BT, 1, {"Amplifier=0"}},
        {&k8BT, 2, {"Phaser=0", "Chorus=1", "Tremolo=2", "Vibe=3"}},
        {&k8BT, 3, {"Delay 1=0", "Delay 2=1", "Delay 3=2", "Delay 4=3"}},
        {&k8BT, 4, {"Room=0", "Hall=1", "Plate=2", "Spring=3"}},
        {&k8BT, 5, {}},
        {&k2040BT, 0, {"Noise Gate=0"}},
        {&k2040BT, 1, {"Amplifier=0"}},
        {&k2040BT, 2, {"Phaser=0", "Chorus=1", "Tremolo=2"}},
        {&k2040BT, 3, {"Analog Delay=0", "Modulation=1", "Digital Delay=2"}},
        {&k2040BT, 4, {"Hall=0", "Plate=1", "Spring=2"}},
    };
    for (const Row& row : rows) {
        World w(*row.family);
        EXPECT_EQ(choices(*w.preset, row.slot), row.expected)
            << row.family->name << " slot " << row.slot;
    }
}

// The numbers the wire protocol and the payload use for each slot: a wrong one makes
// knob turns land in the wrong slot.
TEST(LegacyPresets, SlotFactsMatchTheAmplifier) {
    struct Row {
        const Family* family;
        int slot;
        int typeByte, enableByte, enableCC, selectionCC;  // -1 = none
    };
    const Row rows[] = {
        {&kLite, 0, -1, 0, 22, 0},      {&kLite, 1, -1, -1, 102, -1},
        {&kLite, 2, 14, 13, 56, 58},    {&kLite, 3, 19, 18, 57, 61},
        {&k8BT, 0, -1, 0, 22, 0},       {&k8BT, 1, -1, -1, 102, -1},
        {&k8BT, 2, 14, 13, 56, 58},     {&k8BT, 3, 23, 33, 28, 88},
        {&k8BT, 4, 20, 32, 36, 37},     {&k2040BT, 0, -1, 0, 22, 0},
        {&k2040BT, 1, -1, -1, 102, -1}, {&k2040BT, 2, 11, 10, 56, 58},
        {&k2040BT, 3, 16, 15, 28, 88},  {&k2040BT, 4, 21, 20, 36, 37},
    };
    for (const Row& row : rows) {
        World w(*row.family);
        // The facts belong to the slot, so all its models must report the same ones. That these
        // lists are not empty is established by the choice-list test.
        for (const Processor* e : w.preset->getEffectsForSlot(row.slot)) {
            SCOPED_TRACE(QStringLiteral("%1 slot %2 %3")
                             .arg(row.family->name)
                             .arg(row.slot)
                             .arg(e->name())
                             .toStdString());
            EXPECT_EQ(e->nuxEffectTypeIndex().value_or(-1), row.typeByte);
            EXPECT_EQ(e->nuxEnableIndex().value_or(-1), row.enableByte);
            EXPECT_EQ(e->nuxEnableMask(), 127);
            EXPECT_FALSE(e->nuxEnableInverted());
            EXPECT_EQ(e->midiCCEnableValue(), row.enableCC);
            EXPECT_EQ(e->midiCCSelectionValue(), row.selectionCC);
        }
    }
}

// A fresh channel's QR text carries every default of the first model of each slot.
TEST(LegacyPresets, AFreshPresetsQRTextIsPinned) {
    // Literal texts, not computed ones: a changed default, a moved byte or a different header
    // alters the text and fails here.
    const std::pair<const Family*, const char*> rows[] = {
        {&kLite, "nux://ZezoraZoz:CQF/KS8AAAAAMjIAAAAyfwAnPAB/AAAAAAA0Ii0AAAAAAAAAAAAAAAAA"},
        {&k8BT, "nux://ZezoraZoz:DAF/KS8AAAAAMjIAAAAyfwAnPAAAAABAPAA0Ii0AAAAAAH9/MjIAAAAA"},
        {&k2040BT, "nux://ZezoraZoz:BwF/KQAAADIyMjIyfwAnPAB/ADQiLX8ARgBBAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const auto& [family, text] : rows) {
        World w(*family);
        const NuxData data = w.preset->createNuxDataFromPreset();
        EXPECT_EQ(data.size(), 42u) << family->name;
        EXPECT_EQ(Preset::qrTextFromData(data), QString::fromLatin1(text)) << family->name;
    }
}

// Every model of every slot, with values that differ per parameter, is read back from
// the payload it writes: a parameter writing into another's byte shows up here.
TEST(LegacyPresets, EveryEffectSurvivesThePayload) {
    for (const Family* family : kFamilies) {
        World w(*family);
        const int slots = w.device->effectsChainLength();
        // The longest list decides how many rounds are run, so each model is picked at least once.
        // Shorter lists wrap round: on the Lite, pick 7 takes model 7 in slot 3 and 7 % 4 = 3 in
        // slot 2.
        size_t longest = 0;
        for (int s = 0; s < slots; ++s)
            longest = std::max(longest, w.preset->getEffectsForSlot(s).size());
        for (size_t pick = 0; pick < longest; ++pick) {
            // Each parameter advances the seed by 17, taken modulo 101 to stay within 0 to 100.
            // Pick 0 gives 17, 34, 51, 68, 85, then 102 % 101 = 1. As 17 and 101 share no factor,
            // values repeat only after 101 parameters.
            int seed = static_cast<int>(pick) * 13;
            for (int s = 0; s < slots; ++s) {
                const auto& effects = w.preset->getEffectsForSlot(s);
                const int index = static_cast<int>(pick % effects.size());
                w.preset->setSelectedEffectForSlot(s, index, false);
                // The state alternates with pick and slot, so neighbouring slots differ and each
                // slot is asked for both states over two rounds. The amplifier slot ignores the
                // request to go off, which is why the check below compares with the first preset's
                // state and not with the requested one.
                w.preset->setSlotEnabled(s, (pick + s) % 2 == 0, false);
                for (Parameter* p : effects[index]->parameters())
                    w.preset->setParameterValue(p, (seed += 17) % 101, false);
            }
            NuxData data = w.preset->createNuxDataFromPreset();
            data.erase(data.begin(), data.begin() + 2);

            // Reading into a second, untouched preset means a value that was not carried by the
            // payload cannot match merely because it was still set.
            World back(*family);
            back.preset->setupPresetFromNuxDataArray(data);
            for (int s = 0; s < slots; ++s) {
                SCOPED_TRACE(QStringLiteral("%1 pick %2 slot %3")
                                 .arg(family->name)
                                 .arg(pick)
                                 .arg(s)
                                 .toStdString());
                // This has to stop the test on a mismatch, since the loop below pairs the
                // parameters of the two selected effects by position.
                ASSERT_EQ(back.preset->getSelectedEffectForSlot(s),
                          w.preset->getSelectedEffectForSlot(s));
                EXPECT_EQ(back.preset->slotEnabled(s), w.preset->slotEnabled(s));
                const auto& a = w.preset->selectedEffect(s)->parameters();
                const auto& b = back.preset->selectedEffect(s)->parameters();
                for (size_t k = 0; k < a.size(); ++k)
                    EXPECT_DOUBLE_EQ(b[k]->value(), a[k]->value()) << a[k]->key().toStdString();
            }
        }
    }
}

TEST(LegacyPresets, TheEffectByteSelectsByDeviceNumber) {
    struct Row {
        const char* name;
        const Family* family;
        // The value is written at this payload offset in place of the fresh preset's own model
        // number; the other bytes, including the enable byte, stay as they were.
        int slot, byte, value;
        int expectedIndex;
        bool expectedOn;
    };
    const Row rows[] = {
        {"Lite 12 is Plate, seventh in the list", &kLite, 3, 19, 12, 6, true},
        {"Lite 10 is Room", &kLite, 3, 19, 10, 4, true},
        {"Lite 4 is no model", &kLite, 3, 19, 4, 0, false},
        {"Lite 9 is no model", &kLite, 3, 19, 9, 0, false},
        {"Lite 14 is no model", &kLite, 3, 19, 14, 0, false},
        {"8BT 0 is Room", &k8BT, 4, 20, 0, 0, true},
        {"8BT 3 is Spring", &k8BT, 4, 20, 3, 3, true},
        {"8BT 10 is no reverb", &k8BT, 4, 20, 10, 0, false},
        {"20/40 BT 2 is Spring", &k2040BT, 4, 21, 2, 2, true},
        {"20/40 BT 3 is no reverb", &k2040BT, 4, 21, 3, 0, false},
        {"20/40 BT has no Vibe", &k2040BT, 2, 11, 3, 0, false},
    };
    for (const Row& row : rows) {
        World w(*row.family);
        NuxData data = w.preset->createNuxDataFromPreset();
        data.erase(data.begin(), data.begin() + 2);
        data[row.byte] = static_cast<std::uint8_t>(row.value);
        // Moves the slot off position 0 first, so an expected index of 0 proves that reading the
        // payload reset it. An unknown number gives the first model and switches the slot off,
        // although the enable byte was left alone.
        w.preset->setSelectedEffectForSlot(row.slot, 1, false);
        w.preset->setupPresetFromNuxDataArray(data);
        EXPECT_EQ(w.preset->getSelectedEffectForSlot(row.slot), row.expectedIndex) << row.name;
        EXPECT_EQ(w.preset->slotEnabled(row.slot), row.expectedOn) << row.name;
    }
}

TEST(LegacyPresets, TheAmplifierSlotCannotBeSwitchedOff) {
    for (const Family* family : kFamilies) {
        World w(*family);
        // Watches for the switch signal: the refused request below must leave both the state and
        // the listeners untouched.
        QSignalSpy spy(w.device.get(), &NuxDevice::effectSwitched);
        EXPECT_FALSE(w.preset->slotSwitchable(1));
        EXPECT_TRUE(w.preset->slotSwitchable(0));
        w.preset->setSlotEnabled(1, false, true);
        EXPECT_TRUE(w.preset->slotEnabled(1)) << family->name;
        EXPECT_EQ(spy.count(), 0) << family->name;

        // A payload with nothing in the amplifier's bytes leaves it on as well.
        w.preset->setupPresetFromNuxDataArray(NuxData(40, 0));
        EXPECT_TRUE(w.preset->slotEnabled(1)) << family->name;
        // The gate slot going off shows that the zero payload was really applied, so the amplifier
        // staying on is a rule of its slot and not a payload that was ignored.
        EXPECT_FALSE(w.preset->slotEnabled(0)) << family->name;
        ASSERT_EQ(w.preset->amplifierList().size(), 1u);
        // Compares pointers: the amplifier list must hold the very object of slot 1, not an equal
        // copy.
        EXPECT_EQ(w.preset->amplifierList()[0], w.preset->getEffectsForSlot(1)[0]);
    }
}

// The master-volume scaling happens on the wire only; the payload keeps the level.
TEST(LegacyPresets, TheAmplifierLevelIsWrittenUnscaled) {
    const std::pair<const Family*, int> rows[] = {{&kLite, 8}, {&k8BT, 8}, {&k2040BT, 6}};
    for (const auto& [family, byte] : rows) {
        World w(*family);
        Parameter* level = nullptr;
        for (Parameter* p : w.preset->getEffectsForSlot(1)[0]->parameters())
            if (p->key() == "level") level = p;
        // Stops here if no parameter has the key "level", because the lines below dereference the
        // pointer.
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->scaledByMasterVolume());
        w.preset->setParameterValue(level, 80, false);
        // The data still has its header, hence the 2: the level is at index 10 on the Lite and
        // 8BT, and at index 8 on the 20/40 BT.
        EXPECT_EQ(w.preset->createNuxDataFromPreset()[2 + byte], 80) << family->name;
    }
}

TEST(LegacyPresets, TheLiteFindsAmbienceModelsByTheirNumber) {
    World w(kLite);
    // Slot 3 is where the Lite keeps delays and reverbs in one list of eight. The lookup tries the
    // device number first, so 12 gives position 6. This is more lenient than reading a payload,
    // where an unknown number such as 4 selects position 0 and switches the slot off.
    const NuxFXID ambience(3);
    EXPECT_EQ(w.preset->getEffectArrayIndexFromNuxIndex(ambience, 12), 6);
    EXPECT_EQ(w.preset->getEffectArrayIndexFromNuxIndex(ambience, 2), 2);
    // A number no model has, but that is a valid position, is kept as the position.
    EXPECT_EQ(w.preset->getEffectArrayIndexFromNuxIndex(ambience, 5), 5);
    // 20 is neither a model number nor a position in the list of eight, so the lookup falls back
    // to 0.
    EXPECT_EQ(w.preset->getEffectArrayIndexFromNuxIndex(ambience, 20), 0);
    EXPECT_EQ(w.preset->getEffectArrayIndexFromNuxIndex(NuxFXID(2), 3), 3);
    // 10 is Room in slot 3 but means nothing in slot 2, so the search is confined to the slot it
    // is given.
    EXPECT_EQ(w.preset->getEffectArrayIndexFromNuxIndex(NuxFXID(2), 10), 0);
}

TEST(LegacyPresets, TheAmplifierSlotTakesTheChannelColour) {
    for (const Family* family : kFamilies) {
        // Built by hand because World fixes the channel at 0. Both presets share one device, which
        // is declared first and so destroyed last.
        auto device = family->device();
        auto onChannel2 = family->preset(device.get(), 2);
        auto onChannel0 = family->preset(device.get(), 0);
        EXPECT_EQ(onChannel2->effectColor(1).rgba(), 0xFFFF0000u) << family->name;
        EXPECT_EQ(onChannel0->effectColor(1).rgba(), 0xFF00FF00u) << family->name;
        // Slot 2 keeps the colour from the device's table. The table's entry for slot 1 is
        // 0xFF4CAF50 in all three families, so the red and green above can only come from the
        // channel.
        EXPECT_EQ(onChannel2->effectColor(2).rgba(), 0xFF4DD0E1u) << family->name;
    }
}

}  // namespace
