/*
 * Maps an effect slot to a glyph and paints it. slotGlyph() makes the choice for both
 * prepareSlotIcon() and paintSlotIcon(), so what is prepared is what gets painted.
 */
#include "UI/widgets/presets/SlotIcon.h"

#include <QPainter>

#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "bluetooth/devices/ProcessorInfo.h"

SlotGlyph slotGlyph(char32_t iconCodePoint, const QString& standardIcon) {
    // A code point without a drawing of its own is not an error: the choice falls through to the
    // standard icon's name.
    if (iconCodePoint != 0 && !TonewellIcons::resourcePath(iconCodePoint).isEmpty())
        return {iconCodePoint, true};
    if (standardIcon == QLatin1String("waves")) return {0xE176, false};
    if (standardIcon == QLatin1String("blur_linear")) return {0xE3A2, false};
    if (standardIcon == QLatin1String("blur_on")) return {0xE3A5, false};
    return {};
}

void prepareSlotIcon(const ProcessorInfo& info) {
    const SlotGlyph g = slotGlyph(info.iconCodePoint, info.standardIcon);
    // Material glyphs and slots without a glyph need no preparation here.
    if (g.own) TonewellIcons::prepare(g.code);
}

void paintSlotIcon(QPainter& painter, const QRectF& rect, const ProcessorInfo& info,
                   const QColor& color) {
    const SlotGlyph g = slotGlyph(info.iconCodePoint, info.standardIcon);
    if (g.own)
        TonewellIcons::paint(painter, rect, g.code, color);
    else
        MaterialIcons::paint(painter, rect, g.code != 0 ? g.code : 0xE429 /* tune */, color);
}
