#pragma once

#include <QRectF>

class QKeyEvent;
class QPainter;
class QWidget;

// The theme's mark around the control that has the keyboard focus: a light blue rounded
// frame. It shows only once the focus has been moved by the keyboard, as a desktop does:
// a click takes it away again, and a window opened from the keyboard shows it at once.
//
// Controls painted by the program draw it themselves (setPaintsOwnMark); every other
// control that takes the focus gets it from a layer laid over it while it has the focus.
class FocusMark {
public:
    static constexpr double width = 2.0;

    // Whether widget has the focus and the window's last focus move was the keyboard's.
    static bool shown(const QWidget* widget);
    // Draws the mark just inside rect.
    static void paint(QPainter& painter, const QRectF& rect);
    // Draws the mark around widget's whole area when shown(widget).
    static void paintIfShown(QPainter& painter, const QWidget* widget);

    // Space, Enter or Return: the keys that press a focused control.
    static bool isPressKey(const QKeyEvent& event);

    // The laid-over mark stands this far inside the control: a control with a border of
    // a blue near the mark's own (the compare toggle) shows it inside that border.
    static void setInset(QWidget* widget, int inset);

    // The widget draws its own mark (a part of it, say), so it gets no layer.
    static void setPaintsOwnMark(QWidget* widget);
    static bool paintsOwnMark(const QWidget* widget);

    // Starts following the focus for the whole application; safe to call more than once.
    static void install();
    // The layer over the focused control, or nullptr when none shows (tests).
    static QWidget* layer();
};
