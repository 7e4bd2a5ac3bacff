/*
 * Checks what PresetItem::build derives from a stored preset and the current device, such as
 * model, colours, effect line and warning, and two of its drawing helpers. On the usual path mapOf
 * exports a model's own preset as JSON, the test may alter a field, and build selects the current
 * model, wraps the map in a StoredPreset and returns the item. The model selected for one build
 * stays selected in the simulated world afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "UI/widgets/presets/PresetItem.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/StoredPreset.h"
#include "support/SimulatedAmpWorld.h"

namespace {

// Model indexes of the device control's list.
constexpr int kPlugAir = 0;
constexpr int kPlugPro = 1;
constexpr int kSpace = 2;

class PresetItemTest : public ::testing::Test {
protected:
    // Works on its own copy, so the caller's map stays as it was. The loaded highlight test sets
    // this same uuid in the control.
    std::shared_ptr<StoredPreset> stored(Json map) {
        map["name"] = "P";
        map["uuid"] = "u-P";
        return StoredPreset::fromMap(std::move(map));
    }
    Json mapOf(int model) { return world.model(model).presetToJson(); }
    // The StoredPreset is only a temporary here, so the tests read the item without holding the
    // preset it came from.
    PresetItem build(const Json& map, int currentModel, bool simplified = false) {
        world.control().setDeviceIndex(currentModel);
        return PresetItem::build(*stored(map), world.control().device(), simplified);
    }

    SimulatedAmpWorld world;
};

}  // namespace

TEST_F(PresetItemTest, ThePresetsOwnModelGivesLabelAndColoursAndDecidesApplicability) {
    // A Rodu Vod preset while the Space is current: the two share the preset class.
    const PresetItem shared = build(mapOf(kPlugPro), kSpace);
    EXPECT_TRUE(shared.applicable);
    EXPECT_EQ(shared.model, &world.model(kPlugPro));
    EXPECT_EQ(shared.iconLabel, world.model(kPlugPro).productIconLabel());

    const PresetItem foreign = build(mapOf(kPlugPro), kPlugAir);
    EXPECT_FALSE(foreign.applicable);
    EXPECT_FALSE(foreign.enabled());
    EXPECT_LT(foreign.channelColor.hslSaturationF(), shared.channelColor.hslSaturationF());

    // No model has that class: the current model's label and effect list, greyed.
    Json unknown = mapOf(kPlugAir);
    unknown["product_id"] = "someone_elses_amp";
    const PresetItem stranger = build(unknown, kPlugAir);
    EXPECT_EQ(stranger.model, &world.model(kPlugAir));
    EXPECT_EQ(stranger.iconLabel, world.model(kPlugAir).productIconLabel());
    EXPECT_FALSE(stranger.applicable);
}

TEST_F(PresetItemTest, TheFirmwareWarningShowsOnlyForAnotherGenerationOfTheCurrentModel) {
    Json v1 = mapOf(kPlugAir);
    v1["version"] = 1;
    world.control().setDeviceIndex(kPlugAir);
    // The map says version 1, so firmware 0 is another generation and firmware 1 its own; nothing
    // else changes between the two builds.
    world.control().setDeviceFirmwareVersion(0);
    EXPECT_TRUE(PresetItem::build(*stored(v1), world.control().device(), false).versionWarning);
    world.control().setDeviceFirmwareVersion(1);
    EXPECT_FALSE(PresetItem::build(*stored(v1), world.control().device(), false).versionWarning);
    EXPECT_FALSE(build(mapOf(kPlugPro), kPlugPro).versionWarning);
}

TEST_F(PresetItemTest, TheEffectLineNamesTheAmplifierFirstAndSkipsCabinetAndMissingSlots) {
    Json map = mapOf(kPlugPro);
    ASSERT_TRUE(map.contains("cabinet"));
    map.erase("delay");
    const PresetItem item = build(map, kPlugPro);
    ASSERT_FALSE(item.effects.empty());
    EXPECT_TRUE(item.effects.front().ampName);
    EXPECT_FALSE(item.effects.front().text.isEmpty());
    const auto& slots = world.model(kPlugPro).processorList();
    int icons = 0;
    // Counts the slots the map holds, apart from amplifier and cabinet. The amplifier's name is
    // the first entry of effects, hence the - 1 in the comparison.
    for (const ProcessorInfo& info : slots)
        if (map.contains(info.keyName.toStdString()) && info.keyName != "amp" &&
            info.keyName != "cabinet")
            ++icons;
    EXPECT_EQ(int(item.effects.size()) - 1, icons);
    for (size_t i = 1; i < item.effects.size(); ++i) EXPECT_FALSE(item.effects[i].ampName);

    // A slot that is off shows grey; one that is on its slot's colour.
    Json off = mapOf(kPlugPro);
    off["gate"]["enabled"] = false;
    Json on = mapOf(kPlugPro);
    on["gate"]["enabled"] = true;
    // Looks the gate up by its glyph, so its place in the line does not matter. Without a gate the
    // result is an invalid QColor, which does not equal Qt::gray.
    auto gateColor = [&](const Json& m) {
        for (const auto& e : build(m, kPlugPro).effects)
            if (e.glyph == SlotGlyphs::gate) return e.color;
        return QColor();
    };
    EXPECT_EQ(gateColor(off), QColor(Qt::gray));
    EXPECT_NE(gateColor(on), QColor(Qt::gray));
}

TEST_F(PresetItemTest, TheLoadedHighlightNeedsAMatchingUuidAndTheFullForm) {
    world.control().setDeviceIndex(kPlugPro);
    // Equal to the uuid stored() writes, so the two builds below differ only in the simplified
    // flag, and that alone turns the highlight off.
    world.control().setPresetUuid("u-P");
    auto preset = stored(mapOf(kPlugPro));
    EXPECT_TRUE(PresetItem::build(*preset, world.control().device(), false).loaded);
    EXPECT_FALSE(PresetItem::build(*preset, world.control().device(), true).loaded);
}

TEST_F(PresetItemTest, TheModelLabelDrawsOneLinePerPartAndALineForADash) {
    QImage image(45, 45, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    PresetItem::paintIconLabel(p, QRectF(3, 3, 39, 39), "PLUG|-|AIR", Qt::white);
    p.end();
    // The middle of the box holds the 36-wide line: white across its middle row.
    int whiteInRow = 0;
    // Three parts share a box 39 high from y = 3, so the second has its middle at 3 + 19.5 = 22.5.
    // Rows 21 to 23 allow for rounding.
    for (int x = 0; x < 45; ++x)
        if (qRed(image.pixel(x, 22)) > 128 || qRed(image.pixel(x, 23)) > 128 ||
            qRed(image.pixel(x, 21)) > 128)
            ++whiteInRow;
    EXPECT_GT(whiteInRow, 20);
}

TEST_F(PresetItemTest, DesaturatingLowersSaturationAndStopsAtZero) {
    const QColor green(0, 255, 0);
    // Pure green has saturation 1: less 0.9 leaves 0.1, and less 2.0 would be -1, which is held at
    // 0.
    EXPECT_NEAR(PresetItem::desaturate(green, 0.9).hslSaturationF(), 0.1, 0.01);
    EXPECT_EQ(PresetItem::desaturate(green, 2.0).hslSaturationF(), 0.0);
}

TEST_F(PresetItemTest, ThePreviewNamesTheStoredAmplifierWhateverTheLiveChains) {
    world.control().setDeviceIndex(kPlugPro);
    NuxDevice& pro = world.model(kPlugPro);
    // Selects a channel other than the first, so the swap in presets().front() below leaves the
    // current chain alone.
    pro.setSelectedChannel(1, false, false, false);
    const int ampAt = pro.amplifierSlotIndex();
    // Channel 1's chain has the gate where the current channel has the amplifier; the
    // gate's short list has no model of the stored amplifier's number.
    Preset& first = *pro.presets().front();
    first.swapProcessorSlots(0, ampAt);
    // If both chains had the same effect in this slot, a lookup through the current channel would
    // find the right name too, and the test would prove nothing.
    ASSERT_NE(first.getFXIDFromSlot(ampAt), pro.currentPreset()->getFXIDFromSlot(ampAt));

    const std::vector<Processor*> amps = first.amplifierList();
    ASSERT_GT(amps.size(), 2u);
    const Processor* storedAmp = amps.back();
    Json map = mapOf(kPlugPro);
    map["amp"]["fx_type"] = storedAmp->nuxIndex();
    const PresetItem item = build(map, kPlugPro);
    ASSERT_FALSE(item.effects.empty());
    EXPECT_TRUE(item.effects.front().ampName);
    EXPECT_EQ(item.effects.front().text, storedAmp->name());
}
