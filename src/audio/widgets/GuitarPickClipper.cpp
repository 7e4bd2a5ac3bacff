/*
 * Builds a closed drop from two mirrored curves scaled to the size, reaching 0.2w to 0.8w across
 * and 0.9h down.
 */
#include "audio/widgets/GuitarPickClipper.h"

QPainterPath GuitarPickClipper::getClip(QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    QPainterPath path;
    path.moveTo(0.5 * w, 0);
    path.cubicTo(0.9 * w, 0.5 * h, 0.9 * w, 0.9 * h, 0.5 * w, 0.9 * h);
    path.cubicTo(0.1 * w, 0.9 * h, 0.1 * w, 0.5 * h, 0.5 * w, 0);
    path.closeSubpath();
    return path;
}
