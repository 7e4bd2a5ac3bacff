#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
struct ProcessorInfo;

// The glyph of a slot's icon: the program's own (TonewellIcons) where it has a drawing
// for the slot's code point, else the Material glyph of the standard icon the slot
// names; code 0 when the slot names neither. Every place that shows a slot asks here.
struct SlotGlyph {
    char32_t code = 0;
    bool own = false;
};
SlotGlyph slotGlyph(char32_t iconCodePoint, const QString& standardIcon);

// Paints an effect slot's icon: the program's own glyph, or the standard icon the slot
// names, or the "tune" glyph for a slot that names neither.
void paintSlotIcon(QPainter& painter, const QRectF& rect, const ProcessorInfo& info,
                   const QColor& color);
// Starts reading the drawing paintSlotIcon() will paint, where it is one of the program's own.
void prepareSlotIcon(const ProcessorInfo& info);
