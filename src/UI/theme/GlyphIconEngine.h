#pragma once

#include <QColor>
#include <QString>

#include "UI/theme/PaintedIconEngine.h"

// Paints one glyph, from the icon font or from an SVG of the resources, tinted in a
// single colour, at whatever size is asked, so icons stay sharp on any screen.
// Disabled icons use the theme's disabled grey.
class GlyphIconEngine : public PaintedIconEngine {
public:
    struct Source {
        char32_t codePoint = 0;  // icon font glyph when svgPath is empty
        QString svgPath;
    };
    static Source fontGlyph(char32_t codePoint) { return {codePoint, QString()}; }
    static Source svgGlyph(const QString& path) { return {0, path}; }

    GlyphIconEngine(Source source, QColor color);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("GlyphIconEngine"); }
    bool isNull() override { return false; }

    // Paints a glyph centred in rect, as large as the rect's smaller side. An SVG that
    // cannot be loaded paints nothing.
    static void paintGlyph(QPainter& painter, const QRectF& rect, const Source& source,
                           const QColor& color);
    // Starts reading an SVG glyph's drawing on a worker, so that the window's making goes
    // on beside it; its first paint waits for the read when it is not done yet. Called
    // on the thread that paints the glyph.
    static void prepare(const Source& source);

private:
    Source _source;
    QColor _color;
};
