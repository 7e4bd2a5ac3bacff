/*
 * Paints a value between its neighbours and turns wheel, mouse and key input into calls of step(),
 * which clamps the value and emits valueChanged only if it moved. paintEvent() and
 * mousePressEvent() each work out the same three-cell layout, so a change to one has to be made in
 * the other.
 */
#include "UI/pages/developer/ValuePicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "UI/theme/AppColors.h"

// The minimum must not be above the maximum, as qBound() requires.
ValuePicker::ValuePicker(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), _min(minimum), _max(maximum), _value(minimum) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ValuePicker::setValue(int value) {
    value = qBound(_min, value, _max);
    if (value == _value) return;
    _value = value;
    update();
}

void ValuePicker::step(int delta) {
    // Near an end a long step is cut short: with a maximum of 127, step(10) from 125 gives 127 and
    // reports it, and a further one reports nothing.
    const int next = qBound(_min, _value + delta, _max);
    if (next == _value) return;
    _value = next;
    update();
    Q_EMIT valueChanged(_value);
}

void ValuePicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int x0 = (width() - 3 * itemWidth) / 2;
    QFont f = font();
    f.setPixelSize(18);
    p.setFont(f);
    for (int i = -1; i <= 1; ++i) {
        const int v = _value + i;
        if (v < _min || v > _max) continue;
        const QRect cell(x0 + (i + 1) * itemWidth, 0, itemWidth, itemHeight);
        if (i == 0) {
            p.setPen(QPen(AppColors::blue, 2));
            p.drawLine(cell.left() + 8, cell.top() + 4, cell.right() - 8, cell.top() + 4);
            p.drawLine(cell.left() + 8, cell.bottom() - 4, cell.right() - 8, cell.bottom() - 4);
        }
        p.setPen(i == 0 ? AppColors::white : AppColors::grey);
        p.drawText(cell, Qt::AlignCenter, QString::number(v));
    }
}

void ValuePicker::wheelEvent(QWheelEvent* event) {
    // A wheel notch is 120 units; finer devices send less at a time, so the rest is kept. Three
    // events of 50 make one step and leave 30. Positive turns lower the value.
    _wheelRest += event->angleDelta().y() + event->angleDelta().x();
    const int steps = _wheelRest / 120;
    _wheelRest -= steps * 120;
    if (steps) step(-steps);
    event->accept();
}

void ValuePicker::mousePressEvent(QMouseEvent* event) {
    const int x0 = (width() - 3 * itemWidth) / 2;
    const int cell = (int(event->position().x()) - x0) / itemWidth;
    if (cell == 0) step(-1);
    if (cell == 2) step(1);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void ValuePicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            step(-1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            step(1);
            break;
        case Qt::Key_PageDown:
            step(-10);
            break;
        case Qt::Key_PageUp:
            step(10);
            break;
        default:
            // The base class ignores the event so that it goes on to the parent; hence the return
            // before accept().
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}
