#include "UI/widgets/common/ThickSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "UI/popups/InputDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/common/SliderAccessible.h"
#include "UI/widgets/common/SliderMath.h"

namespace {

constexpr double fineThresholds[4] = {2.0, 3.0, 4.5, 6.0};

}  // namespace

ThickSlider::ThickSlider(QWidget* parent) : ThickSliderBase(parent) {
    SliderAccessible<ThickSlider>::installFor("ThickSlider");
    // Reached with Tab, moved with the arrow keys; a drag leaves no focus mark.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    _formatter = [](double v) { return QString::number(v, 'f', 1); };
}

void ThickSlider::setRange(double min, double max) {
    if (min == _min && max == _max) return;
    _min = min;
    _max = max;
    // A thumb just moved by the user stays; its value may be newer than the owner's.
    if (!_holdPosition) {
        _fraction = slider_math::unlerp(_min, _max, _value);
        _position = _fraction * trackWidth();
    }
    update();
}

void ThickSlider::setValue(double value) {
    _value = value;
    if (!_holdPosition) {
        _fraction = slider_math::unlerp(_min, _max, _value);
        _position = _fraction * trackWidth();
    }
    _holdPosition = false;
    update();
}

void ThickSlider::setLabelFormatter(std::function<QString(double)> formatter) {
    if (formatter) _formatter = std::move(formatter);
    update();
}

double ThickSlider::positionValue() const {
    return slider_math::lerp(_min, _max, _fraction);
}

QString ThickSlider::valueText() const {
    return _formatter(_value);
}

void ThickSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _position = _fraction * trackWidth();
}

void ThickSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = trackWidth();
    const double h = height();
    paintGroove(p);
    p.setBrush(fillColor());
    p.drawRoundedRect(fillRect(0, std::max(_fraction * w, 0.0)), 4, 4);
    p.setBrush(handleColor());
    p.drawRoundedRect(handleRectAt(_fraction), 4, 4);
    paintTexts(p);
    if (FocusMark::shown(this)) FocusMark::paint(p, QRectF(0, 0.05 * h, w, 0.9 * h));
}

void ThickSlider::keyPressEvent(QKeyEvent* event) {
    // The keys of a desktop slider: an arrow moves one step, Page Up and Page Down ten,
    // Home and End go to the ends.
    const double step = (_max - _min) / keySteps;
    // From the thumb: the owner may hand back a coarser value than the last step.
    const double from = positionValue();
    std::optional<double> target;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            target = from - step;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            target = from + step;
            break;
        case Qt::Key_PageDown:
            target = from - 10 * step;
            break;
        case Qt::Key_PageUp:
            target = from + 10 * step;
            break;
        case Qt::Key_Home:
            target = _min;
            break;
        case Qt::Key_End:
            target = _max;
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    event->accept();
    const double value = std::clamp(*target, std::min(_min, _max), std::max(_min, _max));
    if (!takesValues() || value == from) return;
    // Each key press is a whole gesture, its one step sent as a drag's step is.
    moveByKey(value);
    announce();
}

// Also the path of a typed value: both set the value in one go, as a whole gesture.
void ThickSlider::moveByKey(double value) {
    const double before = _value;
    _fraction = slider_math::unlerp(_min, _max, value);
    _position = _fraction * trackWidth();
    Q_EMIT dragStarted(before);
    // Set before the reports: an owner hands its value back from inside them.
    _holdPosition = true;
    Q_EMIT changed(value, false);
    Q_EMIT dragEnded(value);
    update();
}

void ThickSlider::doubleClicked() {
    openValueEntry();
}

void ThickSlider::dragStart(const QPointF& position) {
    // A hidden slider gets no resize events; take the track as it is now.
    _position = _fraction * trackWidth();
    _lastPosition = position;
    Q_EMIT dragStarted(_value);
}

void ThickSlider::dragUpdate(const QPointF& position) {
    const double dx = dragMove(position, fineThresholds);
    update();
    if (!takesValues()) return;
    addPercentage(dx);
    const bool skip = countMove();
    // Set before the report: an owner hands its value back from inside it.
    _holdPosition = true;
    Q_EMIT changed(positionValue(), skip);
}

void ThickSlider::dragEnd() {
    if (!takesValues()) return;
    _fineFactor = 1.0;
    const double v = positionValue();
    // Set before the reports: an owner hands its value back from inside them.
    _holdPosition = true;
    Q_EMIT changed(v, false);
    Q_EMIT dragEnded(v);
    update();
    announce();
}

void ThickSlider::addPercentage(double dx) {
    const double w = trackWidth();
    if (w <= 0) return;
    _position = std::clamp(_position + dx, 0.0, w);
    _fraction = _position / w;
}

void ThickSlider::announce() {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(this, _formatter(positionValue()));
    QAccessible::updateAccessibility(&event);
}

InputDialog* ThickSlider::openValueEntry() {
    if (!takesValues()) return nullptr;
    double lo = _min;
    double hi = _max;
    double initial = _value;
    if (_manualEntry) {
        initial = _manualEntry->current();
        lo = _manualEntry->toEntry(_min);
        hi = _manualEntry->toEntry(_max);
    }
    return slider_math::openValueEntry(
        this, _label, QString::number(initial, 'f', 2), lo, hi, AppColors::hint,
        [this](double typed) {
            // Greyed while the dialog was open (the trainer started, the link dropped).
            if (!takesValues()) return;
            moveByKey(_manualEntry ? _manualEntry->fromEntry(typed) : typed);
        });
}
