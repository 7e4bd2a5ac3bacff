/*
 * Watches the wheel events of an inner list's viewport and moves an outer scroll bar when the list
 * is already at the end being scrolled towards. eventFilter detects this and hands the distance to
 * overscroll, which converts between the bar's top-based value and the bottom-based offset of
 * nextOffset.
 */
#include "UI/widgets/common/ScrollParent.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

ScrollParent::ScrollParent(QScrollBar* outer, QAbstractScrollArea* inner)
    : QObject(inner),
      _outer(outer),
      _viewport(inner->viewport()),
      _innerBar(inner->verticalScrollBar()) {
    inner->viewport()->installEventFilter(this);
}

double ScrollParent::nextOffset(double p, double m, double o) {
    if (o < 0 && p + o <= 0) return 0;
    // With p 60, m 100 and o -20 this gives 80, so the outer bar goes from 40 to 20.
    const double t = p - o;
    return t >= m ? m : t;
}

void ScrollParent::overscroll(double o) {
    if (!_outer) return;
    const double m = _outer->maximum();
    // The scroll bar counts from the top; the rule counts from the bottom end.
    const double p = m - _outer->value();
    const double next = nextOffset(p, m, o);
    if (next != p) _outer->setValue(int(std::lround(m - next)));
}

bool ScrollParent::eventFilter(QObject* watched, QEvent* event) {
    if (!_viewport || !_innerBar || watched != _viewport || event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    QScrollBar* bar = _innerBar;
    // Without a pixel delta, one notch of 120 becomes 120 / 8 * 20 / 15 = 20 pixels.
    const int dy = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y()
                                                : wheel->angleDelta().y() / 8 * 20 / 15;
    // Scrolling up at the top, or down at the bottom, goes past the list's end.
    const bool pastStart = dy > 0 && bar->value() <= bar->minimum();
    const bool pastEnd = dy < 0 && bar->value() >= bar->maximum();
    if (pastStart || pastEnd) {
        overscroll(-dy);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
