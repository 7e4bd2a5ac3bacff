#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
struct ProcessorInfo;

// Paints an effect slot's icon: the program's own glyph, or the standard icon the slot
// names.
void paintSlotIcon(QPainter& painter, const QRectF& rect, const ProcessorInfo& info,
                   const QColor& color);
