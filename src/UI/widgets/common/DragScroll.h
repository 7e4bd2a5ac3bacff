#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

#include "UI/widgets/common/LongPress.h"

class QAbstractScrollArea;
class QWidget;

// Drag-to-scroll with a mouse (or a stylus, or touch turned into mouse events) on any
// scroll view, not only with a touch screen. A press that moves more than startDistance
// pixels within startWindowMs scrolls the nearest view that can scroll along the move;
// a press held longer without moving stays with the widget under it (long-press
// gestures). Widgets that handle drags themselves keep them: thick sliders keep
// horizontal drags (and vertical ones when they take them), standard sliders keep their
// own orientation, and any widget can claim orientations with setKeepsDrags. A view
// that cannot scroll along a move leaves it alone, so the side drawer keeps its
// horizontal swipe over its vertically scrolling tiles.
//
// One filter on the application watches the presses; install() only marks a view.
class DragScroll : public QObject {
    Q_OBJECT
public:
    // A press held past a long press stays with its widget; one that slipped farther
    // than a long press allows is a scroll.
    static constexpr qint64 startWindowMs = LongPress::ms;
    static constexpr int startDistance = LongPress::slop;

    // Lets the view scroll by dragging.
    static void install(QAbstractScrollArea* area);
    static bool isInstalled(const QAbstractScrollArea* area);
    // The widget (and everything inside it) handles drags of these orientations itself.
    static void setKeepsDrags(QWidget* widget, Qt::Orientations orientations);

    // True while a drag is scrolling a view (tests).
    static bool scrolling();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DragScroll() = default;
    static DragScroll& filter();

    struct Gesture {
        QPointer<QWidget> target;  // the widget that got the press
        QPointF origin;            // global
        qint64 pressedMs = 0;
        QPointer<QAbstractScrollArea> area;  // set once scrolling
        Qt::Orientation axis = Qt::Vertical;
        int startValue = 0;
    };
    bool onPress(QWidget* target, const QPointF& global);
    bool onMove(const QPointF& global);
    bool onRelease();
    void cancelPressOf(QWidget* target);

    std::optional<Gesture> _gesture;
    bool _synthesizing = false;
};
