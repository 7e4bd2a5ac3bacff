#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

// The program's own glyphs, drawn as SVGs in the program's resources. The code
// points are the ones screens and stored settings name them by.
class TonewellIcons {
public:
    enum Glyph : char32_t {
        changeCategory = 0xE800,
        editor = 0xE805,
        phaseInvert = 0xE807,
        // The A-B repeat of the setlist player: off, after A, after B.
        abRepeatOff = 0xE808,
        abRepeatA = 0xE809,
        abRepeatB = 0xE80A,
        tuner = 0xE80C,
        drums = 0xF569,
    };

    // The resource path of a glyph's SVG, or empty for an unknown code point.
    static QString resourcePath(char32_t glyph);
    // An icon that paints the glyph in the colour at any size (greyed when disabled).
    static QIcon icon(char32_t glyph, const QColor& color = Qt::white);
    // Paints a glyph centred in rect, as large as the rect's smaller side.
    static void paint(QPainter& painter, const QRectF& rect, char32_t glyph, const QColor& color);
    // Starts reading the glyph's drawing on a worker (GlyphIconEngine::prepare).
    static void prepare(char32_t glyph);
};
