/*
 * Drives the MkII preset from the outside: the tests pick effects, set values, write the preset as
 * bytes and read the bytes back. A fake device behind each preset supplies the slot layout, the
 * colours and the QR ids, and records what the preset sends. Byte positions count from the start
 * of the payload, after the two header bytes, so the volume sits at 84. One byte per slot carries
 * both the effect number and the off flag. Effect numbers start at 1 while list positions start at
 * 0, so the two differ by one throughout.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bluetooth/devices/presets/MightyMk2Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "support/FakeNuxDevice.h"
#include "utilities/DebugPrint.h"

namespace {

// The Lite MkII and 8BT MkII as their presets see them.
class Mk2FakeDevice : public FakeNuxDevice {
public:
    explicit Mk2FakeDevice(int qrId = 19) : _qrId(qrId) {
        const unsigned colors[] = {0xFF4CAF50, 0xFFFF9800, 0xFFF44336, 0xFF29B6F6,
                                   0xFF7E57C2, 0xFF4DD0E1, 0xFFCE93D8};
        // The loop index becomes the effect id, so _infos[i] describes slot i. The lookup below
        // indexes the vector directly and depends on this order.
        for (int i = 0; i < 7; ++i) {
            ProcessorInfo info;
            info.nuxFXID = NuxFXID(i);
            info.color = QColor::fromRgba(colors[i]);
            _infos.push_back(info);
        }
    }
    int effectsChainLength() const override { return 7; }
    int amplifierSlotIndex() const override { return 2; }
    int deviceQRId() const override { return _qrId; }
    int deviceQRVersion() const override { return 1; }
    // Accepts both ids whatever id this fake itself has, so a preset on one device can read a text
    // made on the other.
    bool checkQRValid(int id, int version) const override {
        return (id == 19 || id == 20) && version == 1;
    }
    // Returns a pointer into _infos, which stays valid because the vector no longer grows after
    // the constructor. Ids outside 0 to 6 give null.
    const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const override {
        const int i = id.toInt();
        return (i >= 0 && i < 7) ? &_infos[i] : nullptr;
    }

private:
    int _qrId;
    std::vector<ProcessorInfo> _infos;
};

class MightyMk2PresetTest : public ::testing::Test {
protected:
    // The console is a singleton and outlives each fixture, so it is emptied here. Fixture members
    // are built before SetUp, so lines logged while building the preset go too.
    void SetUp() override { DebugConsole::instance().clear(); }

    // Cuts the two header bytes off a fresh export, which turns 115 bytes into the 113 that
    // setupPresetFromNuxDataArray takes. Indexes into the result are the processors' own byte
    // positions.
    static NuxData payloadOf(const Preset& p) {
        NuxData data = p.createNuxDataFromPreset();
        data.erase(data.begin(), data.begin() + 2);
        return data;
    }
    // Searches by key, not by display name; the two can differ, as with "speed" shown as "Rate".
    // An unknown key gives null.
    static Parameter* param(Processor* e, const char* key) {
        for (Parameter* p : e->parameters())
            if (p->key() == QLatin1String(key)) return p;
        return nullptr;
    }
    bool consoleHas(const char* text) const {
        return DebugConsole::instance().text().contains(QString::fromUtf8(text));
    }

    // Must stay above preset, which is given its address: members are constructed in declaration
    // order and destroyed in reverse.
    Mk2FakeDevice device;
    MightyMk2Preset preset{&device, 0, "1"};
};

// Writes each model as "name=number", so one comparison covers the names, their order and the
// numbers sent to the device.
QStringList choices(const Preset& p, int slot) {
    QStringList out;
    for (const Processor* e : p.getEffectsForSlot(slot))
        out << QStringLiteral("%1=%2").arg(e->name()).arg(e->nuxIndex());
    return out;
}

TEST_F(MightyMk2PresetTest, ChoiceListsNumberTheModelsByTheirPosition) {
    EXPECT_EQ(choices(preset, 0), QStringList{"Noise Gate=1"});
    EXPECT_EQ(
        choices(preset, 1),
        (QStringList{"Distortion+=1", "RC Boost=2", "AC Boost=3", "Dist One=4", "T Screamer=5",
                     "Blues Drive=6", "Morning Drive=7", "Eat Dist=8", "Red Dirt=9", "Crunch=10",
                     "Muff Fuzz=11", "Katana=12", "ST Singer=13", "Rose Comp=14", "K Comp=15",
                     "Touch Wah=16", "Tremolo=17", "U-Vibe=18", "PH 100=19"}));
    EXPECT_EQ(choices(preset, 4), (QStringList{"CE-1=1", "CE-2=2", "ST Chorus=3", "Vibrato=4",
                                               "Flanger=5", "Phase 90=6", "Phase 100=7", "S.C.F.=8",
                                               "U-Vibe=9", "Tremolo=10", "SCH-1=11"}));
    EXPECT_EQ(choices(preset, 5),
              (QStringList{"Analog=1", "Digital=2", "Modulation=3", "Tape Echo=4", "Phi Delay=5"}));
    EXPECT_EQ(choices(preset, 6),
              (QStringList{"Room=1", "Hall=2", "Plate=3", "Spring=4", "Damp=5"}));
    EXPECT_TRUE(preset.getEffectsForSlot(7).empty());

    const auto& amps = preset.getEffectsForSlot(2);
    ASSERT_EQ(amps.size(), 29u);
    EXPECT_EQ(preset.amplifierList(), amps);
    const auto& cabs = preset.getEffectsForSlot(3);
    ASSERT_EQ(cabs.size(), 54u);
    // Position 34 has number 35 and opens the user group, which leaves positions 34 to 53 after
    // the first 34 cabinets.
    EXPECT_EQ(cabs[34]->nuxIndex(), 35);
    EXPECT_TRUE(cabs[34]->isSeparator());
    EXPECT_EQ(cabs[34]->category(), "User IRs");
    EXPECT_EQ(cabs[53]->nuxIndex(), 54);
    // Models of one slot must agree on the effect byte, since the slot's effect is identified by a
    // number read from a single place.
    for (int slot = 0; slot < 7; ++slot)
        for (size_t i = 0; i < preset.getEffectsForSlot(slot).size(); ++i)
            EXPECT_EQ(preset.getEffectsForSlot(slot)[i]->nuxEffectTypeIndex(),
                      preset.getEffectsForSlot(slot)[0]->nuxEffectTypeIndex());
}

// Each slot's effect byte is the Rodu Vod identifier of its kind.
TEST_F(MightyMk2PresetTest, SlotsUseTheRoduVodBytes) {
    // Indexed by slot, and not in ascending order: the cabinet is slot 3 but uses byte 9, while
    // the modulation in slot 4 uses byte 6.
    const int bytes[] = {5, 2, 3, 9, 6, 7, 8};
    for (int slot = 0; slot < 7; ++slot) {
        const Processor* e = preset.getEffectsForSlot(slot)[0];
        EXPECT_EQ(e->nuxEffectTypeIndex().value_or(-1), bytes[slot]) << slot;
        EXPECT_EQ(e->nuxEnableIndex().value_or(-1), bytes[slot]) << slot;
        EXPECT_EQ(e->midiCCSelectionValue(), bytes[slot]) << slot;
        // The enable flag shares the byte with the effect number and is inverted, so a set bit
        // means off. Number 18 is 0x12 when on and 0x52 when off.
        EXPECT_EQ(e->nuxEnableMask(), 0x40);
        EXPECT_TRUE(e->nuxEnableInverted());
    }
}

TEST_F(MightyMk2PresetTest, FreshPresetsQRTextsArePinned) {
    // Differs from the fixture's device only in its QR id, so the two pinned texts may differ only
    // where that id is written.
    Mk2FakeDevice bt8(20);
    MightyMk2Preset onBt8(&bt8, 0, "1");
    const QString lite = Preset::qrTextFromData(preset.createNuxDataFromPreset());
    const QString eight = Preset::qrTextFromData(onBt8.createNuxDataFromPreset());
    EXPECT_EQ(lite.toStdString(),
              "nux://"
              "ZezoraZoz:"
              "EwEAAAEBAAEBAQEBAAAAAAAAAAAAAEtQAAAAAABBRjJBNwEAAAAAAAAAAAAAAAAAAAAAMjIAAAAgPCcAAAAA"
              "MjIyAAAAAAAAMjIyAAAAAAAyAGQAAAAyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ(eight.toStdString(),
              "nux://"
              "ZezoraZoz:"
              "FAEAAAEBAAEBAQEBAAAAAAAAAAAAAEtQAAAAAABBRjJBNwEAAAAAAAAAAAAAAAAAAAAAMjIAAAAgPCcAAAAA"
              "MjIyAAAAAAAAMjIyAAAAAAAyAGQAAAAyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==");
    // The header, then the 113 payload bytes.
    EXPECT_EQ(preset.createNuxDataFromPreset().size(), 115u);
}

TEST_F(MightyMk2PresetTest, EveryEffectSurvivesThePayload) {
    // The longest list, the 54 cabinets, sets the number of rounds. Shorter lists wrap around
    // through the modulo below, so every model of every slot is picked at least once.
    size_t longest = 0;
    for (int s = 0; s < 7; ++s) longest = std::max(longest, preset.getEffectsForSlot(s).size());
    for (size_t pick = 0; pick < longest; ++pick) {
        // Gives a repeatable spread of values without random numbers. In round 0 the first
        // parameters get 23, 46, 69 and 92, then 115 wraps to 14.
        int seed = static_cast<int>(pick) * 11;
        for (int s = 0; s < 7; ++s) {
            const auto& effects = preset.getEffectsForSlot(s);
            const int index = static_cast<int>(pick % effects.size());
            preset.setSelectedEffectForSlot(s, index, false);
            // Turns off a different third of the slots each round, so the off flag is tested
            // together with changing effect numbers.
            preset.setSlotEnabled(s, (pick + s) % 3 != 0, false);
            for (Parameter* p : effects[index]->parameters()) {
                const int v = (seed += 23) % 101;
                const ValueFormatter* f = p->formatter();
                // A switch parameter holds one of its settings; the others a payload step.
                preset.setParameterValue(
                    p, f->isSwitch() ? v % 2 : f->min() + (f->max() - f->min()) * v / 100.0, false);
            }
        }
        preset.setVolume(-12.0 + static_cast<double>(pick % 101) * 0.24, false);

        // A new preset starts from defaults, so a value that matches afterwards must have come
        // through the payload.
        MightyMk2Preset back(&device, 0, "1");
        back.setupPresetFromNuxDataArray(payloadOf(preset));
        for (int s = 0; s < 7; ++s) {
            SCOPED_TRACE(QStringLiteral("pick %1 slot %2").arg(pick).arg(s).toStdString());
            ASSERT_EQ(back.getSelectedEffectForSlot(s), preset.getSelectedEffectForSlot(s));
            EXPECT_EQ(back.slotEnabled(s), preset.slotEnabled(s));
            const auto& a = preset.selectedEffect(s)->parameters();
            const auto& b = back.selectedEffect(s)->parameters();
            for (size_t k = 0; k < a.size(); ++k)
                EXPECT_NEAR(b[k]->value(), a[k]->value(), 1e-9) << a[k]->key().toStdString();
        }
        // The volume goes down to its 0.24 dB step.
        EXPECT_NEAR(back.volume(), preset.volume(), 0.24 + 1e-9);
    }
}

TEST_F(MightyMk2PresetTest, TheTouchWahUsesItsOwnThreeBytes) {
    // Position 15 is effect number 16, which is what byte 2 holds below; the off bit is clear
    // because the slot is on.
    preset.setSelectedEffectForSlot(1, 15, false);
    Processor* wah = preset.selectedEffect(1);
    ASSERT_EQ(wah->name(), "Touch Wah");
    EXPECT_EQ(param(wah, "type")->value(), 1.0);  // "VX"
    const NuxData data = payloadOf(preset);
    EXPECT_EQ(data[2], 16);
    EXPECT_EQ(data[20], 1);
    EXPECT_EQ(data[21], 60);
    EXPECT_EQ(data[22], 27);
}

TEST_F(MightyMk2PresetTest, PayloadEdgeCases) {
    NuxData data = payloadOf(preset);
    // Number 1 plus the off bit 0x40: the gate keeps its only model and is merely disabled.
    data[5] = 0x41;  // gate off
    data[84] = 75;   // +6 dB
    data[6] = 11;    // SCH-1 (13 on the Rodu Vod)
    // 0x52 is 0x40 plus 18, so the slot is off and number 18 selects list position 17.
    data[2] = 0x52;  // U-Vibe, EFX off
    preset.setupPresetFromNuxDataArray(data);
    EXPECT_EQ(preset.getSelectedEffectForSlot(0), 0);
    EXPECT_FALSE(preset.slotEnabled(0));
    EXPECT_DOUBLE_EQ(preset.volume(), 6.0);
    EXPECT_EQ(preset.selectedEffect(4)->name(), "SCH-1");
    EXPECT_TRUE(preset.slotEnabled(4));
    EXPECT_EQ(preset.selectedEffect(1)->name(), "U-Vibe");
    EXPECT_EQ(preset.getSelectedEffectForSlot(1), 17);
    EXPECT_FALSE(preset.slotEnabled(1));

    // 13 is the Rodu Vod number of SCH-1: no MkII modulation has it.
    data[6] = 13;
    preset.setupPresetFromNuxDataArray(data);
    // A number without a model falls back to the first entry and switches the slot off, even
    // though the off bit in the byte is clear.
    EXPECT_EQ(preset.getSelectedEffectForSlot(4), 0);
    EXPECT_FALSE(preset.slotEnabled(4));
}

TEST_F(MightyMk2PresetTest, AShortPayloadSetsTheSlotsAndKeepsTheVolume) {
    preset.setVolume(3.0, false);
    NuxData data = payloadOf(preset);
    data[7] = 4;  // Tape Echo
    // The last index left is 83, so the volume byte at 84 is missing while the slot bytes are all
    // there.
    data.resize(84);
    preset.setupPresetFromNuxDataArray(data);
    EXPECT_EQ(preset.selectedEffect(5)->name(), "Tape Echo");
    EXPECT_DOUBLE_EQ(preset.volume(), 3.0);
    EXPECT_TRUE(consoleHas("Error: master volume outside of preset data!"));

    // Needed because the first import logged the same line; without it the last check would pass
    // on the old text.
    DebugConsole::instance().clear();
    preset.setupPresetFromNuxDataArray(NuxData(9, 0));  // ignored, then the volume line
    EXPECT_EQ(preset.selectedEffect(5)->name(), "Tape Echo");
    EXPECT_TRUE(consoleHas("Error: master volume outside of preset data!"));
}

TEST_F(MightyMk2PresetTest, ChannelVolumeSteps) {
    struct Row {
        double dB;
        int byte;
    };
    // The last row: a value that is not a number keeps the volume.
    for (const Row& row : {Row{-12.0, 0}, Row{12.0, 100}, Row{0.0, 50}, Row{0.1, 50}, Row{-0.1, 49},
                           Row{40.0, 100}, Row{std::nan(""), 100}}) {
        preset.setVolume(row.dB, false);
        EXPECT_EQ(payloadOf(preset)[84], row.byte) << row.dB;
    }
    preset.setVolumeRaw(50);
    EXPECT_DOUBLE_EQ(preset.volume(), 0.0);
    preset.setVolumeRaw(200);  // outside the amplifier's range
    EXPECT_DOUBLE_EQ(preset.volume(), 12.0);

    device.volumeSends.clear();
    // The second argument decides whether the device is told. With false the value is only stored;
    // with true 6 dB goes out as 18 / 0.24 = 75.
    preset.setVolume(0.1, false);
    EXPECT_TRUE(device.volumeSends.empty());
    preset.setVolume(6.0, true);
    EXPECT_EQ(device.volumeSends, std::vector<int>{75});
}

// The writer keeps the channel volume, so an exported preset comes back with it.
TEST_F(MightyMk2PresetTest, AQRRoundTripKeepsTheChannelVolume) {
    preset.setVolume(-4.5, false);
    preset.setSelectedEffectForSlot(6, 4, false);
    const QString text = Preset::qrTextFromData(preset.createNuxDataFromPreset());

    Mk2FakeDevice bt8(20);  // the 8BT MkII reads Lite MkII texts too
    MightyMk2Preset other(&bt8, 0, "1");
    ASSERT_EQ(other.setupPresetFromQRData(text), PresetQRError::Ok);
    // -4.5 dB is step 31.25, written as 31 and read as -4.56 dB, so the tolerance is one whole
    // step.
    EXPECT_NEAR(other.volume(), -4.5, 0.24);
    EXPECT_EQ(other.selectedEffect(6)->name(), "Damp");
    EXPECT_EQ(bt8.fullPresetSends, 1);
}

TEST_F(MightyMk2PresetTest, ColoursAndLookups) {
    MightyMk2Preset onChannel2(&device, 2, "3");
    EXPECT_EQ(onChannel2.channelColor().rgba(), 0xFFDC0000u);
    EXPECT_EQ(preset.effectColor(2).rgba(), 0xFFF44336u);
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(4), 11), 10);
    // A failed lookup also gives 0, so the result alone cannot tell an unknown number or slot from
    // the first model.
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(4), 13), 0);
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(3), 35), 34);
    EXPECT_EQ(preset.getEffectArrayIndexFromNuxIndex(NuxFXID(9), 1), 0);
    EXPECT_TRUE(preset.slotSwitchable(2));
}

TEST_F(MightyMk2PresetTest, KeysOfTheTwoUVibes) {
    // Both slots list a model named "U-Vibe", at position 17 here and 8 in the modulation list,
    // but their parameter keys differ. Code that looks up a parameter by key must know which slot
    // it is in.
    preset.setSelectedEffectForSlot(1, 17, false);
    preset.setSelectedEffectForSlot(4, 8, false);
    Processor* efxVibe = preset.selectedEffect(1);
    Processor* modVibe = preset.selectedEffect(4);
    EXPECT_NE(param(efxVibe, "Rate"), nullptr);
    EXPECT_EQ(param(modVibe, "speed")->name(), "Rate");
    EXPECT_EQ(param(modVibe, "intensity")->name(), "Depth");
    EXPECT_EQ(param(modVibe, "intensity")->midiCC(), 48);
    EXPECT_EQ(param(modVibe, "mode")->payloadIndex(), 56);
    EXPECT_EQ(modVibe->parameters().size(), 3u);
}

}  // namespace
