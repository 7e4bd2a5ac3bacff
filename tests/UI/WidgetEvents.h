#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events sent straight to a widget, so tests need no shown window and no cursor.
// They go through QApplication::notify, which hands ignored mouse events on to the
// parents as a real press would.
namespace widget_events {

inline bool send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = (type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
    return ev.isAccepted();
}
inline bool press(QWidget* w, QPointF pos) {
    return send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
}
inline bool move(QWidget* w, QPointF pos) {
    return send(w, QEvent::MouseMove, pos, Qt::LeftButton);
}
inline bool release(QWidget* w, QPointF pos) {
    return send(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}
inline void doubleClick(QWidget* w, QPointF pos) {
    press(w, pos);
    release(w, pos);
    send(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    release(w, pos);
}
// A mouse event at a fixed point of the screen, delivered as the window system would:
// to the widget under the press (the grabber) whatever the view has scrolled meanwhile.
inline void sendAt(QWidget* w, QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}
// Presses at `at` on the widget, runs `between` (a wait), moves by `by` in four steps and
// lets go.
template <typename Between>
void dragOn(QWidget* w, QPointF at, QPointF by, Between between) {
    const QPointF start = w->mapToGlobal(at);
    sendAt(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
    between();
    for (int i = 1; i <= 4; ++i)
        sendAt(w, QEvent::MouseMove, start + by * (i / 4.0), Qt::LeftButton);
    sendAt(w, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}
inline void dragOn(QWidget* w, QPointF at, QPointF by) {
    dragOn(w, at, by, [] {});
}
// Runs the deferred deletes of closed dialogs.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace widget_events
