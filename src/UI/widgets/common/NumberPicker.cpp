/*
 * Draws a strip of numbers whose position is a single pixel offset, and turns user input into
 * changes of it. Drags, taps, the wheel and keys end in scrollTo, which clamps the offset and lets
 * scrollListener report the middle number and arm the timer that later brings the strip back to
 * _value. Moves the program makes take the same path through the animation, with _centring set so
 * that nothing is reported. Only setValue changes _value, so a reported number is a request to the
 * owner.
 */
#include "UI/widgets/common/NumberPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/ValueAnimation.h"

namespace {
// Pixels the pointer must travel before a press becomes a drag; a shorter move stays a tap.
constexpr double dragSlop = 3.0;
}  // namespace

NumberPicker::NumberPicker(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont plain = font();
    plain.setPixelSize(16);
    _textStyle = {plain, AppColors::white};
    QFont selected = font();
    // The size of the theme's small heading.
    selected.setPixelSize(24);
    selected.setBold(true);
    _selectedStyle = {selected, AppColors::hint};
    _animation = std::make_unique<ValueAnimation>(
        0.0, centreMs, [this](double v) { scrollTo(v); }, [this] { _centring = false; });
    _animation->setCurve(&ValueAnimation::easeOutCubic);
    setFixedSize(sizeHint());
}

NumberPicker::~NumberPicker() {
    // The pending timer's callback holds this, so it must not outlive the picker.
    _settle.cancel();
}

QSize NumberPicker::sizeHint() const {
    return {int(std::lround(_itemWidth * 3)), int(std::lround(_itemHeight))};
}

void NumberPicker::setRange(int minValue, int maxValue) {
    _min = minValue;
    _max = maxValue;
    _lastReported.reset();
    // _value may lie outside the new range and is kept as it is; only the offset is clamped. With
    // 0 to 10 and value 15, the strip rests on 10.
    jumpTo(valueOffset());
    update();
}

void NumberPicker::setValue(int value) {
    if (value == _value) return;
    _value = value;
    _lastReported.reset();
    update();
    maybeCenterValue();
}

void NumberPicker::setItemSize(double itemWidth, double itemHeight) {
    // At least one pixel, because offsets are divided by the width to find a cell.
    _itemWidth = std::max(1.0, itemWidth);
    _itemHeight = std::max(1.0, itemHeight);
    setFixedSize(sizeHint());
    jumpTo(valueOffset());
}

void NumberPicker::setTextStyle(const TextStyle& style) {
    _textStyle = style;
    update();
}

void NumberPicker::setSelectedTextStyle(const TextStyle& style) {
    _selectedStyle = style;
    update();
}

void NumberPicker::setZeroLabel(const QString& label) {
    _zeroLabel = label;
    update();
}

double NumberPicker::maxOffset() const {
    // Zero for an empty range keeps the upper bound of the clamps from falling below the lower
    // one.
    return isEmptyRange() ? 0.0 : double(_max - _min) * _itemWidth;
}

double NumberPicker::valueOffset() const {
    return double(_value - _min) * _itemWidth;
}

QString NumberPicker::cellText(int cell) const {
    // Cell 0 and the last cell are the empty ends.
    if (isEmptyRange() || cell < 1 || cell > _max - _min + 1) return QString();
    // Cell 1 holds _min: for 5 to 8, cells 1 to 4 read 5 to 8 and cells 0 and 5 are blank.
    const int v = _min + cell - 1;
    if (v == 0 && !_zeroLabel.isEmpty()) return _zeroLabel;
    return QString::number(v);
}

QStringList NumberPicker::visibleTexts() const {
    if (isEmptyRange()) return {};
    const int first = int(std::lround(_offset / _itemWidth));
    return {cellText(first), cellText(first + 1), cellText(first + 2)};
}

void NumberPicker::scrollTo(double offset) {
    if (isEmptyRange()) return;
    const double clamped = std::clamp(offset, 0.0, maxOffset());
    // Pulling on past an end changes nothing, so it neither reports nor restarts the settle timer.
    if (clamped == _offset) return;
    _offset = clamped;
    update();
    scrollListener();
}

void NumberPicker::scrollListener() {
    // The nearest cell counts as the middle one: at width 60 and offset 95, 1.58 rounds to 2, so a
    // range from 10 gives 12.
    const int index = std::clamp(int(std::lround(_offset / _itemWidth)), 0, _max - _min);
    const int middle = _min + index;
    // Back on the owner's value, by the user or by snapping back: a number picked from
    // here on is news again, even the one the owner refused before.
    if (middle == _value) _lastReported.reset();
    // The strip coming back to rest is not the user's choice: it reports nothing.
    if (_centring) return;
    // A slow drag calls this many times within one cell; _lastReported makes the number go out
    // once.
    if (middle != _value && _onChanged && middle != _lastReported) {
        _lastReported = middle;
        _onChanged(middle);
    }
    // Each scroll restarts the wait, so the strip returns only after scrolling has paused.
    _settle.cancel();
    _settle = Scheduler::instance().singleShot(settleDelayMs, [this] { maybeCenterValue(); });
}

void NumberPicker::maybeCenterValue() {
    // A pause in the middle of a drag must not pull the strip from under the pointer; the release
    // schedules the return instead.
    if (isEmptyRange() || _dragging) return;
    const double target = std::clamp(valueOffset(), 0.0, maxOffset());
    if (!isVisible()) {
        // Off screen the strip simply stands on the value.
        jumpTo(target);
        return;
    }
    if (_offset == target) return;
    // An owner that calls setValue from the callback has already started this return; the settle
    // timer must not start it over.
    if (_animation->isRunning() && _animation->target() == target) return;
    _centring = true;
    _animation->setValue(_offset);
    _animation->animateTo(target);
}

void NumberPicker::jumpTo(double offset) {
    _centring = true;
    _animation->setValue(std::clamp(offset, 0.0, maxOffset()));
    _centring = false;
}

void NumberPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_dragging && !_animation->isRunning()) jumpTo(valueOffset());
}

void NumberPicker::paintEvent(QPaintEvent*) {
    if (isEmptyRange()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int cells = _max - _min + 3;
    const int first = std::max(0, int(std::floor(_offset / _itemWidth)));
    // Between two rest positions four cells are partly in view: at width 60 and offset 90, cells 1
    // to 4 start at x -30, 30, 90 and 150.
    const int last = std::min(cells - 1, first + 3);
    for (int cell = first; cell <= last; ++cell) {
        const QString text = cellText(cell);
        if (text.isEmpty()) continue;
        // The highlight follows the owner's value, not whichever number is passing the middle.
        const bool selected = _min + cell - 1 == _value;
        const TextStyle& style = selected ? _selectedStyle : _textStyle;
        p.setFont(style.font);
        p.setPen(style.color);
        const QRectF rect(cell * _itemWidth - _offset, 0, _itemWidth, _itemHeight);
        p.drawText(rect, Qt::AlignCenter, text);
    }
}

void NumberPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isEmptyRange()) {
        event->ignore();
        return;
    }
    _pressed = true;
    _lastX = event->position().x();
    event->accept();
}

void NumberPicker::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressed) {
        event->ignore();
        return;
    }
    const double x = event->position().x();
    if (!_dragging) {
        // _lastX still holds the press position here, so small moves add up and the first scroll
        // covers the whole distance from the press.
        if (std::abs(x - _lastX) < dragSlop) return;
        _dragging = true;
        // Ends the silent state of a return under way, so that this drag's scrolls are reported.
        jumpTo(_offset);
    }
    const double dx = x - _lastX;
    _lastX = x;
    // Dragging the strip to the left brings the higher numbers in.
    scrollTo(_offset - dx);
}

void NumberPicker::mouseReleaseEvent(QMouseEvent* event) {
    const bool dragged = _dragging;
    const bool pressed = _pressed;
    _pressed = false;
    _dragging = false;
    if (!dragged) {
        // A tap on a number beside the middle one picks it, as a drag there would.
        if (!pressed || isEmptyRange()) return;
        // At width 60, offset 120 and _min 0, a tap at x 150 gives 270 / 60, cell 4, the number 3,
        // while 2 is in the middle.
        const int cell = int(std::floor((event->position().x() + _offset) / _itemWidth));
        const int tapped = _min + cell - 1;
        const int middle =
            _min + std::clamp(int(std::lround(_offset / _itemWidth)), 0, _max - _min);
        if (tapped < _min || tapped > _max || tapped == middle) return;
        jumpTo(_offset);
        scrollTo(double(tapped - _min) * _itemWidth);
        return;
    }
    // A mouse drag ends without a fling: the value is centred as soon as this event is
    // handled.
    _settle.cancel();
    _settle = Scheduler::instance().singleShot(0, [this] { maybeCenterValue(); });
}

void NumberPicker::wheelEvent(QWheelEvent* event) {
    if (isEmptyRange()) {
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    const int delta = angle.x() != 0 ? angle.x() : angle.y();
    // Small deltas add up until they make a step: three of 50 give one step and leave 30 over. The
    // cast truncates towards zero, so both directions behave alike.
    _wheelRemainder += delta;
    const int steps = int(_wheelRemainder / 120);
    _wheelRemainder -= steps * 120;
    if (steps == 0) return;
    jumpTo(_offset);
    // Turning the wheel away from the user moves to lower numbers, as a vertical
    // wheel on a horizontal list.
    scrollTo(std::round(_offset / _itemWidth - steps) * _itemWidth);
    event->accept();
}

void NumberPicker::step(int delta) {
    if (isEmptyRange() || delta == 0) return;
    // From the owner's value, where the strip is about to come back to anyway.
    jumpTo(valueOffset());
    // Clamped to the range: ten up from 5 in 0 to 10 stops on 10. From 10 itself the offset stays
    // put and nothing is reported.
    scrollTo(double(std::clamp(_value + delta, _min, _max) - _min) * _itemWidth);
}

void NumberPicker::keyPressEvent(QKeyEvent* event) {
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
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}
