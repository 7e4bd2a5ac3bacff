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
// Runs the deferred deletes of closed dialogs.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace widget_events
