#include <gtest/gtest.h>

#include "bluetooth/devices/presets/Preset.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"

namespace {}  // namespace

// What a fresh channel of each model exports: its header and every default of the
// first model of each slot.
TEST(LiteModels, FreshPresetsQRTextsArePinned) {
    const std::pair<Model, const char*> rows[] = {
        {Lite, "nux://ZezoraZoz:CQF/KS8AAAAAMjIAAAAyfwAnPAB/AAAAAAA0Ii0AAAAAAAAAAAAAAAAA"},
        {M8BT, "nux://ZezoraZoz:DAF/KS8AAAAAMjIAAAAyfwAnPAAAAABAPAA0Ii0AAAAAAH9/MjIAAAAA"},
        {M2040, "nux://ZezoraZoz:BwF/KQAAADIyMjIyfwAnPAB/ADQiLX8ARgBBAAAAAAAAAAAAAAAAAAAA"},
        {LiteMk2,
         "nux://"
         "ZezoraZoz:"
         "EwEAAAEBAAEBAQEBAAAAAAAAAAAAAEtQAAAAAABBRjJBNwEAAAAAAAAAAAAAAAAAAAAAMjIAAAAgPCcAAAAAMjIy"
         "AAAAAAAAMjIyAAAAAAAyAGQAAAAyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="},
        {M8BTMk2,
         "nux://"
         "ZezoraZoz:"
         "FAEAAAEBAAEBAQEBAAAAAAAAAAAAAEtQAAAAAABBRjJBNwEAAAAAAAAAAAAAAAAAAAAAMjIAAAAgPCcAAAAAMjIy"
         "AAAAAAAAMjIyAAAAAAAyAGQAAAAyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="},
    };
    SimulatedAmpWorld world;
    for (const auto& [index, text] : rows) {
        NuxDevice& model = world.model(index);
        SCOPED_TRACE(model.productNameShort().toStdString());
        auto preset = model.getCustomPreset(0);
        EXPECT_EQ(Preset::qrTextFromData(preset->createNuxDataFromPreset()).toStdString(), text);
        // The model's own channel presets start the same way.
        EXPECT_EQ(
            Preset::qrTextFromData(model.getPreset(0)->createNuxDataFromPreset()).toStdString(),
            text);
    }
}
