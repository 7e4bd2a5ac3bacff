/*
 * Runs a slider with two handles on one track. The owner's range in _values is what gets painted,
 * while a drag works on _fractions and _pixels and reports through signals. The painted handles
 * therefore move only when new values come in through setValues, which also recomputes the drag's
 * state. A drag picks its handle once at the start and keeps it until the end.
 */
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

// Tighter than the single-value slider's: the range slider is usually short.
constexpr double fineThresholds[4] = {1.5, 2.5, 4.0, 5.5};

}  // namespace

ThickRangeSlider::ThickRangeSlider(QWidget* parent) : ThickSliderBase(parent) {
    SliderAccessible<ThickRangeSlider>::installFor("ThickRangeSlider");
    setFocusPolicy(Qt::NoFocus);
    // Whole numbers by default: 2.4 and 7.6 read "2 - 8". Setting it here, and ignoring empty
    // formatters later, lets valueText call it unchecked.
    _formatter = [](const SliderRangeValues& r) {
        return QString::number(r.start, 'f', 0) + QStringLiteral(" - ") +
               QString::number(r.end, 'f', 0);
    };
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

void ThickRangeSlider::setLabelFormatter(
    std::function<QString(const SliderRangeValues&)> formatter) {
    if (formatter) _formatter = std::move(formatter);
    update();
}

QString ThickRangeSlider::valueText() const {
    return _formatter(_values);
}

void ThickRangeSlider::syncFromValues() {
    // Recomputed from the stored values each time, so setRange and setValues may come in either
    // order. During a drag this replaces the dragged position with the owner's.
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
    // _pixels depends on the track width, so it must follow a resize.
    syncFromValues();
}

QRectF ThickRangeSlider::handleRect(Handle handle) const {
    // The owner's range, which is what the slider shows.
    return handleRectAt(
        slider_math::unlerp(_min, _max, handle == Handle::start ? _values.start : _values.end));
}

void ThickRangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = trackWidth();
    const double from = slider_math::unlerp(_min, _max, _values.start) * w;
    const double to = slider_math::unlerp(_min, _max, _values.end) * w;
    paintGroove(p);
    p.setBrush(fillColor());
    // A start beyond the end gives an empty fill instead of a negative width.
    p.drawRect(fillRect(from, std::max(from, to)));
    p.setBrush(handleColor());
    p.drawRoundedRect(handleRect(Handle::start), 4, 4);
    p.drawRoundedRect(handleRect(Handle::end), 4, 4);
    paintTexts(p);
}

void ThickRangeSlider::dragStart(const QPointF& position) {
    _pixels = _fractions * trackWidth();
    _lastPosition = position;
    const double w = trackWidth();
    const double at = w > 0 ? position.x() / w : 0.0;
    // The nearer half decides, not a hit on a handle: with handles at 0.2 and 0.6 the middle is
    // 0.4, so a press at 0.35 takes the start and one at 0.4 the end.
    const double middle = _fractions.start + (_fractions.end - _fractions.start) / 2.0;
    _active = at >= middle ? Handle::end : Handle::start;
}

void ThickRangeSlider::dragUpdate(const QPointF& position) {
    const double dx = dragMove(position, fineThresholds);
    if (!takesValues()) return;
    addPercentage(_active, dx);
    const bool skip = countMove();
    // Sent even when the clamp left the handle where it was.
    Q_EMIT changed(lerpFractions(), skip);
}

void ThickRangeSlider::dragEnd() {
    if (!takesValues()) return;
    _fineFactor = 1.0;
    // Taken once before the signals: an owner that calls setValues from changed rewrites
    // _fractions, yet dragEnded still reports the same range.
    const SliderRangeValues range = lerpFractions();
    Q_EMIT changed(range, false);
    Q_EMIT dragEnded(range);
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, _formatter(range));
        QAccessible::updateAccessibility(&event);
    }
}

// dx is in pixels of the track.
void ThickRangeSlider::addPercentage(Handle handle, double dx) {
    const double w = trackWidth();
    if (w <= 0) return;
    if (handle == Handle::start) {
        // The start stops at the end handle: on a 200 pixel track with handles at 40 and 100, a
        // move of 80 stops at 100, fraction 0.5.
        _pixels.start = std::clamp(_pixels.start + dx, 0.0, std::max(0.0, _pixels.end));
        _fractions.start = _pixels.start / w;
    } else {
        // _pixels.start can exceed w when the owner's value lies outside the range; std::min keeps
        // the lower bound within the upper, as std::clamp requires.
        _pixels.end = std::clamp(_pixels.end + dx, std::min(w, _pixels.start), w);
        _fractions.end = _pixels.end / w;
    }
}
