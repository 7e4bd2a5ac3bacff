#include "UI/widgets/common/RoundedFrame.h"

#include <QPainter>

RoundedFrame::RoundedFrame(Look look, QWidget* parent) : QWidget(parent), _look(std::move(look)) {}

void RoundedFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The border's centre line lies half a pixel inside, so the whole pixel is drawn.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool round = _look.radius > 0;
    if (_look.fill) {
        if (!round) {
            p.fillRect(rect(), *_look.fill);
        } else {
            // Smoothing a box the width of the window is most of the cost of painting it:
            // the fill is smoothed only where no border drawn over its edge does it.
            p.setRenderHint(QPainter::Antialiasing, !_look.border);
            p.setPen(Qt::NoPen);
            p.setBrush(*_look.fill);
            p.drawRoundedRect(box, _look.radius, _look.radius);
        }
    }
    if (_look.border) {
        p.setRenderHint(QPainter::Antialiasing, round);
        p.setPen(QPen(*_look.border, 1));
        p.setBrush(Qt::NoBrush);
        if (round)
            p.drawRoundedRect(box, _look.radius, _look.radius);
        else
            p.drawRect(box);
    }
}
