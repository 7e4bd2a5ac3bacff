#include "UI/widgets/common/DragScroll.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

#include "UI/widgets/common/ThickSlider.h"
#include "UI/widgets/common/VerticalThickSlider.h"
#include "utilities/Scheduler.h"

namespace {

const char* const kInstalled = "tonewellDragScroll";
const char* const kKeeps = "tonewellKeepsDrags";

// The orientations a widget drags by itself.
Qt::Orientations keptBy(const QWidget* w) {
    Qt::Orientations kept;
    const QVariant claimed = w->property(kKeeps);
    if (claimed.isValid()) kept |= Qt::Orientations(claimed.toInt());
    if (const auto* thick = qobject_cast<const ThickSlider*>(w)) {
        kept |= Qt::Horizontal;
        if (thick->handlesVerticalDrag()) kept |= Qt::Vertical;
    } else if (qobject_cast<const VerticalThickSlider*>(w)) {
        kept |= Qt::Vertical;
    } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) {
        kept |= slider->orientation();
    }
    return kept;
}

QScrollBar* barOf(QAbstractScrollArea* area, Qt::Orientation axis) {
    return axis == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
}

bool canScroll(QAbstractScrollArea* area, Qt::Orientation axis) {
    const QScrollBar* bar = barOf(area, axis);
    return bar && bar->maximum() > bar->minimum();
}

}  // namespace

DragScroll& DragScroll::filter() {
    static DragScroll* one = [] {
        auto* f = new DragScroll();
        f->setParent(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    return *one;
}

void DragScroll::install(QAbstractScrollArea* area) {
    if (!area) return;
    area->setProperty(kInstalled, true);
    // The content follows the pointer pixel by pixel: a list scrolled by whole rows
    // would take a drag's pixels for rows and jump to its end.
    if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    filter();
}

bool DragScroll::isInstalled(const QAbstractScrollArea* area) {
    return area && area->property(kInstalled).toBool();
}

void DragScroll::setKeepsDrags(QWidget* widget, Qt::Orientations orientations) {
    if (widget) widget->setProperty(kKeeps, int(orientations));
}

bool DragScroll::scrolling() {
    const DragScroll& f = filter();
    return f._gesture && f._gesture->area;
}

bool DragScroll::eventFilter(QObject* watched, QEvent* event) {
    if (_synthesizing) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || e->button() != Qt::LeftButton) return false;
            return onPress(w, e->globalPosition());
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!_gesture || !(e->buttons() & Qt::LeftButton)) return false;
            return onMove(e->globalPosition());
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!_gesture || e->button() != Qt::LeftButton) return false;
            return onRelease();
        }
        default:
            return false;
    }
}

bool DragScroll::onPress(QWidget* target, const QPointF& global) {
    // The press reaches the widget under the pointer first and then, when ignored, its
    // parents: the gesture belongs to the first.
    if (_gesture && !_gesture->area && _gesture->origin == global) return false;
    _gesture.reset();
    for (QWidget* w = target; w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (area && isInstalled(area)) {
            _gesture =
                Gesture{target, global, Scheduler::instance().nowMs(), nullptr, Qt::Vertical, 0};
            break;
        }
        if (w->isWindow()) break;
    }
    return false;
}

bool DragScroll::onMove(const QPointF& global) {
    Gesture& g = *_gesture;
    const QPointF d = global - g.origin;
    if (g.area) {
        const double along = g.axis == Qt::Horizontal ? d.x() : d.y();
        barOf(g.area, g.axis)->setValue(g.startValue - int(std::lround(along)));
        return true;
    }
    if (std::abs(d.x()) + std::abs(d.y()) < startDistance) return false;
    if (Scheduler::instance().nowMs() - g.pressedMs > startWindowMs || !g.target) {
        // Held before it moved: the widget under the pointer keeps the gesture.
        _gesture.reset();
        return false;
    }
    const Qt::Orientation axis = std::abs(d.x()) > std::abs(d.y()) ? Qt::Horizontal : Qt::Vertical;
    // From the pressed widget outwards: a widget that drags along the axis itself keeps
    // the move; otherwise the nearest view that can scroll along it takes it.
    QAbstractScrollArea* chosen = nullptr;
    for (QWidget* w = g.target; w && !chosen; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (area && isInstalled(area) && canScroll(area, axis)) {
            chosen = area;
            break;
        }
        if (keptBy(w) & axis) break;
        if (w->isWindow()) break;
    }
    if (!chosen) {
        _gesture.reset();
        return false;
    }
    g.area = chosen;
    g.axis = axis;
    // The content follows the pointer from where it was pressed, as under a finger.
    QScrollBar* bar = barOf(chosen, axis);
    g.startValue = bar->value();
    bar->setValue(g.startValue - int(std::lround(axis == Qt::Horizontal ? d.x() : d.y())));
    cancelPressOf(g.target);
    return true;
}

bool DragScroll::onRelease() {
    const bool wasScrolling = _gesture->area != nullptr;
    _gesture.reset();
    return wasScrolling;
}

void DragScroll::cancelPressOf(QWidget* target) {
    if (!target) return;
    // The pressed widget lets go as if the pointer had left it before the release, so a
    // button does not click and a control does not act on a press that became a scroll.
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setDown(false);
        return;
    }
    _synthesizing = true;
    const QPointF outside(-100000.0, -100000.0);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, target->mapToGlobal(outside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    _synthesizing = false;
}
