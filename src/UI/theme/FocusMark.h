#pragma once

#include <QRectF>

class QKeyEvent;
class QPainter;
class QWidget;

// The theme's mark around the control that has the keyboard focus: a light blue rounded
// frame. Controls painted by the program draw it themselves; it shows only once the
// focus has been moved by the keyboard, as a desktop does, so a click leaves no mark.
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
};
