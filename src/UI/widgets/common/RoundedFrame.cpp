#include "UI/widgets/common/RoundedFrame.h"

#include <QPainter>
#include <cmath>

RoundedFrame::RoundedFrame(Look look, QWidget* parent) : QWidget(parent), _look(std::move(look)) {}

void RoundedFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool border = _look.border.has_value();
    // The straight parts are whole pixels and need no smoothing: filled as rectangles,
    // they cost next to nothing, where a smoothed path the width of the window is most
    // of the cost of painting it. Only the corners are drawn as a smoothed path.
    const int corner = _look.radius > 0 ? int(std::ceil(_look.radius)) + 1 : 0;
    if (_look.fill) {
        p.fillRect(r.adjusted(corner, 0, -corner, 0), *_look.fill);
        p.fillRect(QRect(r.left(), r.top() + corner, corner, r.height() - 2 * corner), *_look.fill);
        p.fillRect(QRect(r.right() - corner + 1, r.top() + corner, corner, r.height() - 2 * corner),
                   *_look.fill);
    }
    if (border) {
        const QColor& c = *_look.border;
        p.fillRect(QRect(r.left() + corner, r.top(), r.width() - 2 * corner, 1), c);
        p.fillRect(QRect(r.left() + corner, r.bottom(), r.width() - 2 * corner, 1), c);
        p.fillRect(QRect(r.left(), r.top() + corner, 1, r.height() - 2 * corner), c);
        p.fillRect(QRect(r.right(), r.top() + corner, 1, r.height() - 2 * corner), c);
    }
    if (corner == 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border ? QPen(*_look.border, 1) : QPen(Qt::NoPen));
    p.setBrush(_look.fill ? QBrush(*_look.fill) : QBrush(Qt::NoBrush));
    // The border's centre line lies half a pixel inside, so the whole pixel is drawn.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    for (const QPoint& at : {r.topLeft(), QPoint(r.right() - corner + 1, r.top()),
                             QPoint(r.left(), r.bottom() - corner + 1),
                             QPoint(r.right() - corner + 1, r.bottom() - corner + 1)}) {
        p.setClipRect(QRect(at, QSize(corner, corner)));
        p.drawRoundedRect(box, _look.radius, _look.radius);
    }
}
