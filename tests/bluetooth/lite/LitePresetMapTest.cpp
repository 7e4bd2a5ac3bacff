#include <gtest/gtest.h>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"

// The stored form of the Lite, 8BT, 20/40 BT and MkII channel presets.
namespace {

QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

std::string joined(const QStringList& texts) {
    return texts.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

TEST(LitePresetMap, KeysAndInactiveEffectsOfEachModel) {
    struct Row {
        Model model;
        QStringList keys;
        QStringList inactive;  // slot keys listed under "inactiveEffects"
    };
    const Row rows[] = {
        {Lite,
         {"channel", "product_id", "version", "gate", "amp", "mod", "ambience", "inactiveEffects"},
         {"mod", "ambience"}},
        {M8BT,
         {"channel", "product_id", "version", "gate", "amp", "mod", "delay", "reverb",
          "inactiveEffects"},
         {"mod", "delay", "reverb"}},
        {M2040,
         {"channel", "product_id", "version", "gate", "amp", "mod", "delay", "reverb",
          "inactiveEffects"},
         {"mod", "delay", "reverb"}},
        // The cabinet slot is never listed as inactive.
        {LiteMk2,
         {"channel", "product_id", "version", "volume", "gate", "efx", "amp", "cabinet", "mod",
          "delay", "reverb", "inactiveEffects"},
         {"efx", "amp", "mod", "delay", "reverb"}},
    };
    SimulatedAmpWorld world;
    for (const Row& row : rows) {
        NuxDevice& model = world.model(row.model);
        SCOPED_TRACE(model.productNameShort().toStdString());
        const Json map = model.presetToJson();
        EXPECT_EQ(joined(keysOf(map)), joined(row.keys));
        EXPECT_EQ(joined(keysOf(map["inactiveEffects"])), joined(row.inactive));
        EXPECT_EQ(map["product_id"], model.presetClass().toStdString());
        // Every other model of a slot keeps its values there.
        for (const QString& key : row.inactive) {
            const int slot = *model.getSlotByEffectKeyName(key);
            EXPECT_EQ(map["inactiveEffects"][key.toStdString()].size(),
                      model.currentPreset()->getEffectsForSlot(slot).size() - 1);
        }
    }
}

TEST(LitePresetMap, TheTwoUVibesOfTheMkIIKeepTheirOwnKeys) {
    SimulatedAmpWorld world;
    NuxDevice& model = world.model(LiteMk2);
    Preset& p = *model.currentPreset();
    p.setSelectedEffectForSlot(1, 17, false);  // EFX U-Vibe
    p.setSelectedEffectForSlot(4, 8, false);   // modulation U-Vibe
    p.setVolume(-3.0, false);
    const Json map = model.presetToJson();
    EXPECT_EQ(joined(keysOf(map["efx"])), "fx_type, enabled, Rate, depth, mode");
    EXPECT_EQ(map["efx"]["fx_type"], 18);
    EXPECT_EQ(joined(keysOf(map["mod"])), "fx_type, enabled, speed, intensity, mode");
    EXPECT_EQ(map["volume"], -3.0);
}

// A map survives its way into a detached preset: the same payload comes back.
TEST(LitePresetMap, AMapMakesTheSamePreset) {
    for (Model m : {Lite, M8BT, M2040, LiteMk2}) {
        SimulatedAmpWorld world;
        NuxDevice& model = world.model(m);
        SCOPED_TRACE(model.productNameShort().toStdString());
        Preset& p = *model.currentPreset();
        for (int slot = 0; slot < model.effectsChainLength(); ++slot) {
            const auto& effects = p.getEffectsForSlot(slot);
            p.setSelectedEffectForSlot(slot, int(effects.size()) - 1, false);
            p.setSlotEnabled(slot, slot % 2 == 1, false);
            for (Parameter* prm : p.selectedEffect(slot)->parameters())
                prm->setValue(prm->formatter()->isSwitch() ? 1 : prm->formatter()->min());
        }
        p.setVolume(7.2, false);
        const auto detached = model.presetFromJson(model.presetToJson(), std::nullopt, false, true);
        ASSERT_NE(detached, nullptr);
        EXPECT_EQ(detached->createNuxDataFromPreset(), p.createNuxDataFromPreset());
        EXPECT_EQ(model.jsonToQR(model.presetToJson()), model.channelToQR(0));
    }
}

// Loading a map into a connected Rodava Zedu RuDO: the channel change, the volume and
// every slot, and no chain order.
TEST(LitePresetMap, LoadingIntoAConnectedLiteMkII) {
    SimulatedAmpWorld world;
    NuxDevice& model = world.model(LiteMk2);
    world.addAmpFor(LiteMk2);
    world.connectAndSettle(3000);

    Json map = model.presetToJson();
    map["channel"] = 3;
    map["volume"] = 6.0;
    map["reverb"] =
        Json{{"fx_type", 5}, {"enabled", true}, {"decay", 20.0}, {"level", 30.0}};  // Damp
    world.ble->clearRecords();
    model.presetFromJson(map);
    world.clock.advance(100);

    const QStringList sent = packetTexts(world.written());
    ASSERT_GE(sent.size(), 3);
    EXPECT_EQ(sent[0], "PC 3");
    EXPECT_EQ(sent[1], "CC 73=75");
    EXPECT_EQ(model.selectedChannel(), 3);
    EXPECT_TRUE(sent.filter(QStringLiteral("P13/")).isEmpty()) << "no chain order";
    // Each slot's state message carries its effect number.
    for (int cc = 2; cc <= 9; ++cc) {
        if (cc == 4) continue;  // the MkII has no EQ slot
        EXPECT_EQ(sent.filter(QStringLiteral("CC %1=").arg(cc)).size(), 1) << cc;
    }
    EXPECT_TRUE(sent.contains(QStringLiteral("CC 8=5")));
    EXPECT_DOUBLE_EQ(model.currentPreset()->volume(), 6.0);
}

// The 8BT's presets belong to their channel: a stored preset always goes to its own.
TEST(LitePresetMap, AnBTPresetGoesToItsOwnChannel) {
    SimulatedAmpWorld world;
    NuxDevice& model = world.model(M8BT);
    world.addAmpFor(M8BT);
    world.connectAndSettle(3000);
    Json map = model.presetToJson();
    map["channel"] = 2;
    world.ble->clearRecords();
    model.presetFromJson(map, std::nullopt, /*dontChangeChannel=*/true);
    world.clock.advance(100);
    EXPECT_EQ(model.selectedChannel(), 2);
    EXPECT_EQ(packetTexts(world.written()).value(0), "CC 75=2");
}

// The Lite has no cabinet, so a jam-track cabinet level changes nothing.
TEST(LitePresetMap, ACabinetLevelIsIgnoredWithoutACabinet) {
    SimulatedAmpWorld world;
    NuxDevice& model = world.model(Lite);
    const Json map = model.presetToJson();
    const auto plain = model.presetFromJson(map, std::nullopt, false, true);
    const auto levelled = model.presetFromJson(map, 3.0, false, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(levelled, nullptr);
    EXPECT_EQ(levelled->createNuxDataFromPreset(), plain->createNuxDataFromPreset());
}
