#include <gtest/gtest.h>

#include <QPushButton>
#include <set>

#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/presets/EditorColors.h"
#include "bluetooth/devices/NuxDevice.h"
#include "support/SimulatedAmpWorld.h"

namespace {

using text_contrast::contrastRatio;

TEST(TextContrast, RatiosAsTheGuidelinesMeasureThem) {
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(AppColors::red, AppColors::red), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    // The amplifier's red on the page: just short of readable, as the red labels were.
    EXPECT_LT(contrastRatio(QColor(0xF4, 0x43, 0x36), AppColors::grey900), 4.5);
}

TEST(TextContrast, AColourIsMovedOnlyAsFarAsReadingNeedsKeepingItsHue) {
    const QColor readable(0xFF, 0xC1, 0x07);
    EXPECT_EQ(text_contrast::readableOn(readable, AppColors::grey900), readable) << "unchanged";
    for (const QColor& bg :
         {AppColors::grey900, AppColors::grey850, AppColors::grey700, QColor(Qt::white)}) {
        const QColor moved = text_contrast::readableOn(QColor(0x7E, 0x57, 0xC2), bg);
        EXPECT_GE(contrastRatio(moved, bg), 4.5) << bg.name().toStdString();
        EXPECT_NEAR(moved.hslHueF(), QColor(0x7E, 0x57, 0xC2).hslHueF(), 0.01);
    }
}

// Every slot colour of every model, on and switched off, wherever an effect's name or
// category is text in or on that colour: the selected entry of the effect menu (white on
// the colour), the effect header (the colour on the page), a mode row (the colour on a
// card, the chosen mode white on it darkened), the menu's category dividers.
TEST(TextContrast, EveryEffectColourIsReadableWhereverItCarriesText) {
    SimulatedAmpWorld world;
    std::set<QRgb> colours;
    for (const auto& device : world.control().devices())
        for (const ProcessorInfo& info : device->processorList()) {
            colours.insert(info.color.rgba());
            colours.insert(editor_colors::desaturate(info.color, 0.8).rgba());
        }
    ASSERT_GE(colours.size(), 10u);
    for (QRgb rgba : colours) {
        const QColor c = QColor::fromRgba(rgba);
        SCOPED_TRACE(c.name().toStdString());
        EXPECT_GE(contrastRatio(Qt::white, editor_colors::highlight(c)), 4.5) << "menu entry";
        for (const QColor& page : {AppColors::grey900, AppColors::grey850})
            EXPECT_GE(contrastRatio(editor_colors::headerText(c), page), 4.5) << "header";
        EXPECT_GE(contrastRatio(text_contrast::readableOn(c, AppColors::popupMenuBackground),
                                AppColors::popupMenuBackground),
                  4.5)
            << "divider";

        ModeControl mode;
        mode.setOptions(QStringLiteral("Mode"), {QStringLiteral("Off"), QStringLiteral("On")},
                        {0, 127});
        mode.setColor(c);
        mode.setValue(0);
        const QString chosen = mode.button(0)->styleSheet();
        const QString other = mode.button(1)->styleSheet();
        const QColor chosenFill(
            chosen.section(QStringLiteral("background: "), 1).section(';', 0, 0));
        const QColor otherText(other.section(QStringLiteral("color: "), 1).section(';', 0, 0));
        ASSERT_TRUE(chosenFill.isValid() && otherText.isValid());
        EXPECT_GE(contrastRatio(Qt::white, chosenFill), 4.5) << "chosen mode";
        EXPECT_GE(contrastRatio(otherText, AppColors::grey850), 4.5) << "other mode";
    }
}

}  // namespace
