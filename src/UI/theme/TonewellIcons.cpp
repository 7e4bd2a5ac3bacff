/*
 * Turns a glyph's code point into the path of an SVG resource and hands it to GlyphIconEngine,
 * which reads, tints and draws it. Icons, early reads and direct paints all go through
 * resourcePath, so a glyph is mapped in one place. The engine caches drawings by path, not by
 * colour, so one read serves every tint.
 */
#include "UI/theme/TonewellIcons.h"

#include "UI/theme/GlyphIconEngine.h"

QString TonewellIcons::resourcePath(char32_t glyph) {
    switch (glyph) {
        case changeCategory:
            return QStringLiteral(":/tonewell/icons/change_category.svg");
        case editor:
            return QStringLiteral(":/tonewell/icons/editor.svg");
        case phaseInvert:
            return QStringLiteral(":/tonewell/icons/phase_invert.svg");
        case abRepeatOff:
            return QStringLiteral(":/tonewell/icons/ab_repeat_off.svg");
        case abRepeatA:
            return QStringLiteral(":/tonewell/icons/ab_repeat_a.svg");
        case abRepeatB:
            return QStringLiteral(":/tonewell/icons/ab_repeat_b.svg");
        case tuner:
            return QStringLiteral(":/tonewell/icons/tuner.svg");
        case drums:
            return QStringLiteral(":/tonewell/icons/drums.svg");
        // The effect slot glyphs (SlotGlyphs); the equalizer shares the editor's glyph.
        case 0xE801:
            return QStringLiteral(":/tonewell/icons/slot_amplifier.svg");
        case 0xE802:
            return QStringLiteral(":/tonewell/icons/slot_cabinet.svg");
        case 0xE803:
            return QStringLiteral(":/tonewell/icons/slot_gate.svg");
        case 0xE804:
            return QStringLiteral(":/tonewell/icons/slot_efx.svg");
        case 0xE806:
            return QStringLiteral(":/tonewell/icons/slot_compressor.svg");
        default:
            // With an empty path and code point 0, paintGlyph draws nothing and prepare returns at
            // once, so an unknown glyph leaves a blank rather than the icon font's placeholder
            // ring.
            return QString();
    }
}

QIcon TonewellIcons::icon(char32_t glyph, const QColor& color) {
    return QIcon(new GlyphIconEngine(GlyphIconEngine::svgGlyph(resourcePath(glyph)), color));
}

// Call it on the thread that will paint, since the worker moves the renderer it has read to the
// thread that asked.
void TonewellIcons::prepare(char32_t glyph) {
    GlyphIconEngine::prepare(GlyphIconEngine::svgGlyph(resourcePath(glyph)));
}

void TonewellIcons::paint(QPainter& painter, const QRectF& rect, char32_t glyph,
                          const QColor& color) {
    GlyphIconEngine::paintGlyph(painter, rect, GlyphIconEngine::svgGlyph(resourcePath(glyph)),
                                color);
}
