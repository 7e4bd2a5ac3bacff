#include "UI/widgets/common/ThickRangeSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/SliderAccessible.h"
#include "UI/widgets/common/SliderMath.h"

namespace {

constexpr double handleWidth = 20.0;
constexpr double textInset = 6.0;
// Tighter than the single-value slider's: the range slider is usually short.
constexpr double fineThresholds[4] = {1.5, 2.5, 4.0, 5.5};

}  // namespace

ThickRangeSlider::ThickRangeSlider(QWidget* parent)
    : QWidget(parent), _activeColor(AppColors::blue) {
    SliderAccessible<ThickRangeSlider>::installFor("ThickRangeSlider");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setMaximumHeight(_maxHeight);
    _formatter = [](const SliderRangeValues& r) {
        return QString::number(r.start, 'f', 0) + QStringLiteral(" - ") +
               QString::number(r.end, 'f', 0);
    };
}

void ThickRangeSlider::setLabel(const QString& label) {
    _label = label;
    setAccessibleName(label);
    update();
}

void ThickRangeSlider::setRange(double min, double max) {
    _min = min;
    _max = max;
    syncFromValues();
}

void ThickRangeSlider::setValues(const SliderRangeValues& values) {
    _values = values;
    syncFromValues();
}

void ThickRangeSlider::setActiveColor(const QColor& color) {
    _activeColor = color;
    update();
}

void ThickRangeSlider::setLabelFormatter(
    std::function<QString(const SliderRangeValues&)> formatter) {
    if (formatter) _formatter = std::move(formatter);
    update();
}

void ThickRangeSlider::setSkipEmitCount(int count) {
    Q_ASSERT_X(count >= 1, "ThickRangeSlider", "skipEmitCount must be at least 1");
    _skipEmitCount = std::max(1, count);
}

void ThickRangeSlider::setSliderEnabled(bool enabled) {
    _enabled = enabled;
    update();
}

void ThickRangeSlider::setMaximumSliderHeight(int height) {
    _maxHeight = std::max(1, height);
    setMaximumHeight(_maxHeight);
    updateGeometry();
}

QString ThickRangeSlider::valueText() const {
    return _formatter(_values);
}

QSize ThickRangeSlider::sizeHint() const {
    return {240, _maxHeight};
}

QSize ThickRangeSlider::minimumSizeHint() const {
    return {80, std::min(_maxHeight, 30)};
}

void ThickRangeSlider::syncFromValues() {
    _fractions = {slider_math::unlerp(_min, _max, _values.start),
                  slider_math::unlerp(_min, _max, _values.end)};
    _pixels = _fractions * trackWidth();
    update();
}

SliderRangeValues ThickRangeSlider::lerpFractions() const {
    return {slider_math::lerp(_min, _max, _fractions.start),
            slider_math::lerp(_min, _max, _fractions.end)};
}

void ThickRangeSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncFromValues();
}

QRectF ThickRangeSlider::handleRect(Handle handle) const {
    const double w = trackWidth();
    const double h = height();
    // The owner's range, which is what the slider shows.
    const double f =
        slider_math::unlerp(_min, _max, handle == Handle::start ? _values.start : _values.end);
    return {f * (w - handleWidth), h / 2.0 - 0.45 * h, handleWidth, 0.9 * h};
}

void ThickRangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = trackWidth();
    const double h = height();
    const double cy = h / 2.0;
    const double from = slider_math::unlerp(_min, _max, _values.start) * w;
    const double to = slider_math::unlerp(_min, _max, _values.end) * w;

    // A faint groove so the whole track reads as one slider.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(QRectF(0, cy - 0.375 * h, w, 0.75 * h), 4, 4);

    p.setBrush(_enabled ? slider_math::darken(_activeColor) : QColor(66, 66, 66));
    p.drawRect(QRectF(from, cy - 0.375 * h, std::max(0.0, to - from), 0.75 * h));

    p.setBrush(_enabled ? _activeColor : QColor(97, 97, 97));
    p.drawRoundedRect(handleRect(Handle::start), 4, 4);
    p.drawRoundedRect(handleRect(Handle::end), 4, 4);

    slider_math::paintTexts(p, font(), _enabled ? AppColors::white : QColor(117, 117, 117),
                            QRectF(textInset, 0, std::max(0.0, w - 2 * textInset), h), false,
                            _label, valueText(), _fineFactor);
}

void ThickRangeSlider::mousePressEvent(QMouseEvent* event) {
    _gesture.press(event);
}

void ThickRangeSlider::mouseMoveEvent(QMouseEvent* event) {
    const SliderGesture::Move move = _gesture.move(event, !_handleVerticalDrag);
    if (move == SliderGesture::Move::start) dragStart(_gesture.pressPosition());
    if (move != SliderGesture::Move::none) dragUpdate(event->position());
}

void ThickRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (_gesture.release(event)) dragEnd();
}

void ThickRangeSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    // No typed entry: the double click only ends the gesture.
    _gesture.doubleClick(event);
}

void ThickRangeSlider::dragStart(const QPointF& position) {
    _pixels = _fractions * trackWidth();
    _lastPosition = position;
    const double w = trackWidth();
    const double at = w > 0 ? position.x() / w : 0.0;
    const double middle = _fractions.start + (_fractions.end - _fractions.start) / 2.0;
    _active = at >= middle ? Handle::end : Handle::start;
}

void ThickRangeSlider::dragUpdate(const QPointF& position) {
    const QPointF delta = position - _lastPosition;
    _lastPosition = position;
    const double h = height();
    const double factor =
        slider_math::fineFactor(std::abs(position.y() - h / 2.0), h, fineThresholds);
    if (factor != _fineFactor) {
        _fineFactor = factor;
        update();
    }
    if (!_enabled) return;
    addPercentage(_active, delta.x() * _fineFactor);
    _moveCount += 1;
    const bool skip = (_moveCount % _skipEmitCount) != 0;
    Q_EMIT changed(lerpFractions(), skip);
}

void ThickRangeSlider::dragEnd() {
    if (!_enabled) return;
    _fineFactor = 1.0;
    const SliderRangeValues range = lerpFractions();
    Q_EMIT changed(range, false);
    Q_EMIT dragEnded(range);
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, _formatter(range));
        QAccessible::updateAccessibility(&event);
    }
}

void ThickRangeSlider::addPercentage(Handle handle, double dx) {
    const double w = trackWidth();
    if (w <= 0) return;
    if (handle == Handle::start) {
        _pixels.start = std::clamp(_pixels.start + dx, 0.0, std::max(0.0, _pixels.end));
        _fractions.start = _pixels.start / w;
    } else {
        _pixels.end = std::clamp(_pixels.end + dx, std::min(w, _pixels.start), w);
        _fractions.end = _pixels.end / w;
    }
}
