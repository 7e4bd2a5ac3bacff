/*
 * Paints icons and text into images and counts the pixels near an expected colour, which proves
 * that something was drawn without needing reference pictures. The icon tests go through one
 * render helper and set their thresholds as a share of the image's area, so that they hold at each
 * size. Glyph advances, the font family and the palette are compared directly as values.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "UI/AppIdentity.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"

namespace {

// How many pixels of the image are close to the colour.
int pixelsOf(const QImage& image, const QColor& color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Alpha above 200 leaves out the thin edges of antialiased shapes, and each channel
            // may be off by at most 7: a red of 100 accepts 93 to 107.
            if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 8 &&
                std::abs(c.green() - color.green()) < 8 && std::abs(c.blue() - color.blue()) < 8)
                ++n;
        }
    return n;
}

// The mode matters to callers that check the greyed look; the others get the normal one.
QImage render(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(side, side), mode).toImage();
}

TEST(AppTheme, OwnGlyphsComeFromTheCompiledInResources) {
    for (char32_t g : {TonewellIcons::editor, TonewellIcons::drums, TonewellIcons::tuner,
                       TonewellIcons::changeCategory}) {
        const QImage image = render(TonewellIcons::icon(g, AppColors::blue), 48);
        // 48 * 48 / 20 is 115, so at least 116 of the 2304 pixels must be blue.
        EXPECT_GT(pixelsOf(image, AppColors::blue), 48 * 48 / 20)
            << std::hex << static_cast<quint32>(g);
        EXPECT_GT(pixelsOf(render(TonewellIcons::icon(g, AppColors::blue), 48, QIcon::Disabled),
                           AppColors::disabled),
                  48 * 48 / 20)
            << "disabled icons are grey";
    }
    // No drawing belongs to this code, so the path is empty, and the icon made from it below must
    // still be paintable.
    EXPECT_TRUE(TonewellIcons::resourcePath(0x1234).isEmpty());
    EXPECT_EQ(pixelsOf(render(TonewellIcons::icon(0x1234, AppColors::blue), 48), AppColors::blue),
              0)
        << "an unknown glyph paints nothing and does not crash";
}

TEST(AppTheme, MaterialIconFontIsFoundAndPaints) {
    // Installed by scripts/install-deps (fonts-material-design-icons-iconfont).
    ASSERT_TRUE(MaterialIcons::available());
    // Each size is made from the one font read at start; each must draw at its own size.
    for (int side : {40, 18, 96})
        for (char32_t g :
             {MaterialIcons::bluetooth, MaterialIcons::settings, MaterialIcons::list}) {
            const QImage image = render(MaterialIcons::icon(g, AppColors::white), side);
            // The threshold shrinks with the area: 40 pixels at side 40, 8 at side 18 and 230 at
            // side 96.
            EXPECT_GT(pixelsOf(image, AppColors::white), side * side / 40)
                << std::hex << static_cast<quint32>(g) << std::dec << " at " << side;
        }
}

// Icons are centred by an advance read from the font's own tables, where the font
// engine would load each glyph's outline for it: every icon's must be read there, and
// agree with the engine's.
TEST(AppTheme, MaterialIconAdvancesAreTheFontEngines) {
    ASSERT_TRUE(MaterialIcons::available());
    int compared = 0;
    for (int px : {9, 18, 22, 24, 29, 32, 48}) {
        const QRawFont font = MaterialIcons::rawFont(px);
        ASSERT_TRUE(font.isValid());
        // This is the private use area of the basic plane, where icon fonts place their glyphs.
        // Many of its codes may be unassigned.
        for (char32_t cp = 0xE000; cp <= 0xF8FF; ++cp) {
            const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&cp, 1));
            // Glyph 0 is a font's entry for a missing character, so such a code has no icon to
            // compare.
            if (glyphs.isEmpty() || glyphs.first() == 0) continue;
            const std::optional<qreal> read = MaterialIcons::tableAdvance(font, glyphs.first());
            // Asserted because the value is dereferenced next.
            ASSERT_TRUE(read.has_value()) << std::hex << static_cast<quint32>(cp) << std::dec;
            // Compared exactly, without a tolerance: a difference of a fraction of a pixel fails.
            ASSERT_EQ(*read, font.advancesForGlyphIndexes(glyphs).value(0).x())
                << std::hex << static_cast<quint32>(cp) << std::dec << " at " << px;
            ++compared;
        }
    }
    // A glyph counts once for each of the seven sizes, so passing 1000 takes at least 143 glyphs.
    // Without this check a font with no icons would pass the loop unseen.
    EXPECT_GT(compared, 1000) << "the font holds the icon set";
}

TEST(AppTheme, TheApplicationIconDrawsAtEverySizeTheDesktopAsksFor) {
    const QIcon icon = AppIdentity::icon();
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 48, 256}) {
        const QImage image = render(icon, side);
        // A QIcon may return a smaller pixmap than asked for, and the loops below index by side,
        // so the size has to be certain first.
        ASSERT_EQ(image.size(), QSize(side, side));
        int opaque = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) opaque += image.pixelColor(x, y).alpha() > 200;
        // A quarter of the area: at side 16, more than 64 of the 256 pixels must be nearly opaque.
        EXPECT_GT(opaque, side * side / 4) << "at " << side;
    }
}

TEST(AppTheme, TextUsesAnInstalledFont) {
    const AppTheme theme = getTheme();
    // QFontInfo reports the font that was really matched, while the QFont itself would only repeat
    // the family asked for.
    EXPECT_EQ(QFontInfo(theme.font).family(), "DejaVu Sans");
    QImage image(120, 30, QImage::Format_ARGB32_Premultiplied);
    // The opaque background makes each pixel pass the alpha test of pixelsOf, so the count depends
    // on the colour alone.
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(theme.font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, "Tonewell");
    p.end();
    EXPECT_GT(pixelsOf(image, Qt::white), 30) << "text renders as glyphs, not nothing";
}

TEST(AppTheme, DarkPalette) {
    const QPalette p = getTheme().palette;
    EXPECT_EQ(p.color(QPalette::Window), AppColors::pageBackground);
    EXPECT_EQ(p.color(QPalette::WindowText), AppColors::white);
    EXPECT_EQ(p.color(QPalette::Highlight), AppColors::blue);
    // The disabled group has to be named; the lookups above read the palette's current group.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), AppColors::disabled);
}

}  // namespace
