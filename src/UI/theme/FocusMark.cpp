#include "UI/theme/FocusMark.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "UI/theme/AppColors.h"

bool FocusMark::shown(const QWidget* widget) {
    return widget && widget->hasFocus() &&
           widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void FocusMark::paint(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::lightBlue, width));
    const double inset = width / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 4, 4);
    painter.restore();
}

void FocusMark::paintIfShown(QPainter& painter, const QWidget* widget) {
    if (shown(widget)) paint(painter, widget->rect());
}

bool FocusMark::isPressKey(const QKeyEvent& event) {
    if (event.modifiers() & ~Qt::KeypadModifier) return false;
    const int key = event.key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
