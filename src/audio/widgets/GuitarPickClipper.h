#pragma once

#include <QPainterPath>
#include <QSizeF>

// The outline of an event marker: a guitar pick, a drop with its point upwards.
class GuitarPickClipper {
public:
    static QPainterPath getClip(QSizeF size);
};
