#pragma once

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

// An icon engine that draws every size on request: its pixmaps are its paint() on a
// transparent pixmap of the size asked for.
class PaintedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size.expandedTo(QSize(1, 1)));
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
};
