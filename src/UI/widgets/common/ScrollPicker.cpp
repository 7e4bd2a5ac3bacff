/*
 * Paints a list as a turning drum and keeps one row selected while the drum moves. Drags change
 * the offset directly; taps, wheel turns and snapping go through one animation, whose steps also
 * end in setOffset, where the row nearest the middle is selected and reported. _arrival tells what
 * follows when that animation finishes, so it is set before each start. Movements finish in
 * scrollEnded, which reports the final row and clears the flag that keeps the owner's index from
 * moving the wheel. A second animation only changes font sizes.
 */
#include "UI/widgets/common/ScrollPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/ValueAnimation.h"

namespace {

constexpr double dragSlop = 3.0;
// Diameter of the wheel's drum relative to the picker's height.
constexpr double diameterRatio = 2.0;
constexpr double perspective = 0.003;

}  // namespace

ScrollPicker::ScrollPicker(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _animation = std::make_unique<ValueAnimation>(
        0.0, snapMs, [this](double v) { setOffset(v); },
        [this] {
            // Taken and cleared before acting on it, because settle() may store a new arrival for
            // the snap it starts.
            const Arrival arrival = _arrival;
            _arrival = Arrival::none;
            if (arrival == Arrival::settle)
                settle();
            else if (arrival == Arrival::end)
                scrollEnded();
        });
    _fontAnimation = std::make_unique<ValueAnimation>(1.0, fontMs, [this](double v) {
        _fontProgress = v;
        update();
    });
    _fontAnimation->setCurve([](double t) { return t; });
}

// Both rows change together: at progress 0.5 the growth is 6, so the new row is 14 + 6 = 20 and
// the previous one 26 - 6 = 20.
double ScrollPicker::fontSizeOf(int row) const {
    const double grow = (selectedFontSize - rowFontSize) * _fontProgress;
    if (row == _selected) return rowFontSize + grow;
    if (row == _previousSelected) return selectedFontSize - grow;
    return rowFontSize;
}

void ScrollPicker::selectRow(int index) {
    if (index == _selected) return;
    // Only one previous row is remembered, so if the selection changes again during the animation,
    // the row before that drops straight to the small size.
    _previousSelected = _selected;
    _selected = index;
    _fontAnimation->setValue(0.0);
    _fontProgress = 0.0;
    _fontAnimation->animateTo(1.0);
}

ScrollPicker::~ScrollPicker() = default;

QSize ScrollPicker::sizeHint() const {
    return {200, int(rowHeight * 5)};
}

void ScrollPicker::setItems(const QStringList& items) {
    _items = items;
    followOwner();
    update();
}

void ScrollPicker::setSelectedIndex(int index) {
    _ownerIndex = index;
    followOwner();
}

bool ScrollPicker::isMoving() const {
    return _dragging || _animation->isRunning();
}

double ScrollPicker::maxOffset() const {
    // The last row can reach the middle: five rows give 200. An empty list would give -50, hence
    // the lower limit of 0.
    return std::max(0.0, double(_items.size() - 1) * rowHeight);
}

void ScrollPicker::followOwner() {
    if (_userScrolling) return;
    // Selected before the wheel moves, so a setOffset that lands on this row finds it already
    // selected and emits no changed.
    selectRow(_ownerIndex);
    if (_items.isEmpty()) {
        _offset = 0.0;
        update();
        return;
    }
    const double target = std::clamp(_selected * rowHeight, 0.0, maxOffset());
    // A wheel already resting on the row stops here, so repeating the same index emits no
    // changedFinal.
    if (target == _offset && !_animation->isRunning()) return;
    _arrival = Arrival::none;
    _animation->setValue(target);
    // The jump is a movement of its own, ended like any other.
    scrollEnded();
}

void ScrollPicker::setOffset(double offset) {
    _offset = std::clamp(offset, 0.0, maxOffset());
    update();
    if (_items.isEmpty()) return;
    // The nearest row wins: offset 74 is 1.48 rows and gives row 1, offset 75 is 1.5 and gives row
    // 2.
    const int row = std::clamp(int(std::lround(_offset / rowHeight)), 0, int(_items.size()) - 1);
    onSelectedItemChanged(row);
}

void ScrollPicker::onSelectedItemChanged(int index) {
    if (index == _selected) return;
    selectRow(index);
    Q_EMIT changed(index);
}

void ScrollPicker::animate(double target, qint64 ms, bool easeInOut) {
    _animation->setDuration(ms);
    _animation->setCurve(easeInOut ? &ValueAnimation::easeInOutQuad
                                   : &ValueAnimation::easeOutCubic);
    _animation->animateTo(std::clamp(target, 0.0, maxOffset()));
}

void ScrollPicker::settle() {
    // An offset of 130 is 2.6 rows, so the wheel comes to rest at 150. If it is already on a row,
    // the movement ends at once without an animation.
    const double row = std::round(_offset / rowHeight) * rowHeight;
    if (std::abs(row - _offset) < 1e-9) {
        scrollEnded();
        return;
    }
    _arrival = Arrival::end;
    animate(row, snapMs, false);
}

void ScrollPicker::scrollEnded() {
    if (_items.isEmpty()) return;
    const bool user = _userScrolling;
    // Cleared before the signal, so a handler that calls setSelectedIndex is not held back by
    // followOwner.
    _userScrolling = false;
    Q_EMIT changedFinal(_selected, user);
}

void ScrollPicker::itemTapped(double y) {
    _arrival = Arrival::settle;
    // Brings the tapped point to the middle: in a height of 250, a tap at 175 moves the wheel by
    // 50, one row. A tap off a row's centre stops between rows, which is why settle follows.
    animate(_offset + (y - height() / 2.0), tapMs, true);
}

void ScrollPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    const double middle = h / 2.0;
    const double radius = diameterRatio * h / 2.0;

    if (!_items.isEmpty()) {
        QFont rowFont = font();
        const int centre = int(std::lround(_offset / rowHeight));
        // A quarter turn of the drum is the furthest visible distance. For a height of 250 the
        // radius is 250, so this is ceil(7.85) + 1 = 9 rows each way.
        const int reach = int(std::ceil(radius * M_PI_2 / rowHeight)) + 1;
        for (int i = std::max(0, centre - reach);
             i <= std::min(int(_items.size()) - 1, centre + reach); ++i) {
            // Rows lie on a drum seen from the front: a row's distance along the drum
            // becomes an angle, and rows turned away shrink towards the edges.
            const double along = i * rowHeight - _offset;
            const double angle = along / radius;
            if (std::abs(angle) >= M_PI_2) continue;
            const double y = middle + radius * std::sin(angle);
            // The cosine flattens a tilted row and the divisor shrinks it further for its depth.
            // With radius 250, a row 50 from the middle has angle 0.2 and scale 0.98 / 1.015,
            // about 0.97.
            const double scaleY =
                std::cos(angle) / (1.0 + perspective * radius * (1.0 - std::cos(angle)));
            p.save();
            p.translate(0, y);
            p.scale(1.0, scaleY);
            rowFont.setPixelSize(std::max(1, int(std::lround(fontSizeOf(i)))));
            p.setFont(rowFont);
            p.setPen(AppColors::white);
            p.drawText(QRectF(0, -rowHeight / 2.0, width(), rowHeight), Qt::AlignCenter,
                       _items.at(i));
            p.restore();
        }
    }

    // The selection band over the wheel.
    p.setPen(QPen(AppColors::grey, 1));
    // The half pixel centres the one-pixel line on a pixel row, so smoothing does not spread it
    // over two.
    const double top = std::floor(middle - rowHeight / 2.0) + 0.5;
    p.drawLine(QPointF(0, top), QPointF(width(), top));
    p.drawLine(QPointF(0, top + rowHeight), QPointF(width(), top + rowHeight));
}

void ScrollPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || _items.isEmpty()) {
        event->ignore();
        return;
    }
    _pressed = true;
    _pressY = _lastY = event->position().y();
    event->accept();
}

void ScrollPicker::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressed) {
        event->ignore();
        return;
    }
    const double y = event->position().y();
    if (!_dragging) {
        // _lastY stays at the press position until the drag starts, so the first step includes the
        // distance covered while waiting.
        if (std::abs(y - _pressY) < dragSlop) return;
        _dragging = true;
        _userScrolling = true;
        // Drops what a tap or snap still had planned, so it cannot settle the wheel during the
        // drag.
        _arrival = Arrival::none;
        _animation->setValue(_offset);
    }
    const double dy = y - _lastY;
    _lastY = y;
    // Dragging down brings the rows above into the middle.
    setOffset(_offset - dy);
}

void ScrollPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (!_pressed) return;
    _pressed = false;
    if (_dragging) {
        _dragging = false;
        settle();
    } else {
        itemTapped(event->position().y());
    }
}

void ScrollPicker::wheelEvent(QWheelEvent* event) {
    if (_items.isEmpty()) {
        event->ignore();
        return;
    }
    // Fine-grained deltas add up to whole notches of 120: three of 50 make one step and leave 30.
    // The division truncates towards zero, so the remainder keeps its sign.
    _wheelRemainder += event->angleDelta().y();
    const int steps = int(_wheelRemainder / 120);
    _wheelRemainder -= steps * 120;
    event->accept();
    if (steps == 0) return;
    _userScrolling = true;
    // Turning the wheel towards the user brings the next rows up; a turn during the
    // wheel's movement continues from the row it was heading to.
    const double from = _animation->isRunning() ? _animation->target() : _offset;
    // One notch towards the user is step -1: from offset 100 the target is (2 + 1) * 50 = 150.
    // Targets beyond the ends are clamped in animate.
    const double target = std::round(from / rowHeight - steps) * rowHeight;
    _arrival = Arrival::end;
    animate(target, snapMs, false);
}
