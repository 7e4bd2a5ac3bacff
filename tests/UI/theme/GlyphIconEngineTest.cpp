#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/GlyphIconEngine.h"
#include "UI/theme/TonewellIcons.h"

namespace {

QImage paintedGlyph(const GlyphIconEngine::Source& source, int side = 36) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    GlyphIconEngine::paintGlyph(p, QRectF(0, 0, side, side), source, AppColors::primary);
    p.end();
    return image;
}

bool anyPainted(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

}  // namespace

// A drawing read ahead on a worker paints exactly as one read at its first paint; asking
// for it again, or painting it while the read may still run, changes nothing.
TEST(GlyphIconEngine, AGlyphReadAheadPaintsAsOneReadAtItsPaint) {
    AppTheme::initResources();
    const QString resource = TonewellIcons::resourcePath(0xE803);
    QFile original(resource);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The same drawing under a path nothing reads ahead.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("gate.svg"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original.readAll());
    }
    const auto ahead = GlyphIconEngine::svgGlyph(resource);
    GlyphIconEngine::prepare(ahead);
    GlyphIconEngine::prepare(ahead);
    const QImage painted = paintedGlyph(ahead);
    EXPECT_TRUE(anyPainted(painted));
    EXPECT_EQ(painted, paintedGlyph(GlyphIconEngine::svgGlyph(copy)));
    GlyphIconEngine::prepare(ahead);
    EXPECT_EQ(painted, paintedGlyph(ahead));
}

// A drawing that cannot be read, ahead or not, paints nothing and never holds the paint.
TEST(GlyphIconEngine, AMissingDrawingReadAheadPaintsNothing) {
    const auto missing = GlyphIconEngine::svgGlyph(QStringLiteral(":/tonewell/icons/none.svg"));
    GlyphIconEngine::prepare(missing);
    EXPECT_FALSE(anyPainted(paintedGlyph(missing)));
    GlyphIconEngine::prepare(missing);
    EXPECT_FALSE(anyPainted(paintedGlyph(missing)));
}
