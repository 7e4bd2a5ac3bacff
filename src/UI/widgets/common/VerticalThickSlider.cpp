/*
 * Runs a vertical slider on its own, without ThickSliderBase: mouse gestures and typed values
 * become a thumb fraction, a value and signals to the owner. The fraction places the thumb,
 * _position is the same place in pixels of the full height, and _value is what the text shows. A
 * drag changes _position first and derives the other two from it, while setValue() goes the other
 * way. Reports of a new value go through report(), during which setValue() changes the text but
 * not the thumb.
 */
#include "UI/widgets/common/VerticalThickSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/SliderMath.h"

namespace {
constexpr double thumbHeight = 20.0;
constexpr double textInset = 6.0;
constexpr double textGap = 2.0;
// In track widths from the middle line: with a track 46 pixels wide, the slower steps begin beyond
// 46, 115, 184 and 253 pixels.
constexpr double fineThresholds[4] = {1.0, 2.5, 4.0, 5.5};
}  // namespace

VerticalThickSlider::VerticalThickSlider(QWidget* parent)
    : QWidget(parent), _activeColor(AppColors::blue) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMaximumWidth(_maxWidth);
    _formatter = [](double v) { return QString::number(v, 'f', 1); };
}

void VerticalThickSlider::setLabel(const QString& label) {
    _label = label;
    setAccessibleName(label);
    update();
}

// The value is kept as it is, not clamped to the new ends; setValue() only finds its new place. A
// value of 5 goes from fraction 0.5 to 0.25 when 0..10 becomes 0..20.
void VerticalThickSlider::setRange(double min, double max) {
    _min = min;
    _max = max;
    setValue(_value);
}

void VerticalThickSlider::setValue(double value) {
    _value = value;
    // The owner's answer to a movement may be coarser than the thumb (the value in the
    // amplifier's steps): the thumb stays where the pointer put it, so a slow drag is not
    // pulled back a step at every movement; the text shows the owner's value.
    if (!_reporting) {
        _fraction = slider_math::unlerp(_min, _max, _value);
        _position = _fraction * trackHeight();
    }
    update();
}

void VerticalThickSlider::setActiveColor(const QColor& color) {
    _activeColor = color;
    update();
}

void VerticalThickSlider::setLabelFormatter(std::function<QString(double)> formatter) {
    // An empty formatter is ignored because valueText() calls the stored one without a check, and
    // calling an empty std::function throws.
    if (formatter) _formatter = std::move(formatter);
    update();
}

void VerticalThickSlider::setSkipEmitCount(int count) {
    Q_ASSERT_X(count >= 1, "VerticalThickSlider", "skipEmitCount must be at least 1");
    // dragUpdate() takes a remainder by this count, so it must not be zero.
    _skipEmitCount = std::max(1, count);
}

void VerticalThickSlider::setMaximumSliderWidth(int width) {
    _maxWidth = std::max(1, width);
    setMaximumWidth(_maxWidth);
    updateGeometry();
}

double VerticalThickSlider::positionValue() const {
    return slider_math::lerp(_min, _max, _fraction);
}

QSize VerticalThickSlider::sizeHint() const {
    return {_maxWidth, 260};
}

QSize VerticalThickSlider::minimumSizeHint() const {
    return {std::min(_maxWidth, 30), 120};
}

void VerticalThickSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The fraction survives a resize and the pixel position is worked out again from it, so the
    // value does not change.
    _position = _fraction * trackHeight();
}

void VerticalThickSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double wv = trackWidth();
    const double hv = trackHeight();
    const double cx = wv / 2.0;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(QRectF(cx - 0.25 * wv, 0, 0.5 * wv, hv), 4, 4);

    // Greyed as the horizontal sliders are: a band the page has disabled must not look
    // as if it could be moved.
    const bool on = isEnabled();
    p.setBrush(on ? slider_math::darken(_activeColor) : slider_math::kGreyedFill);
    const QRectF thumb = thumbRect();
    const double fillBottom = thumbTravel().second;
    // The fill ends under the middle of the thumb; the min keeps its height from going negative.
    const double fillTop = std::min(fillBottom, thumb.center().y());
    p.drawRoundedRect(QRectF(cx - 0.25 * wv, fillTop, 0.5 * wv, fillBottom - fillTop), 4, 4);

    p.setBrush(on ? _activeColor : slider_math::kGreyedThumb);
    p.drawRoundedRect(thumb, 4, 4);

    // The column and pixel size must match those in textBoxes(), because the thumb's travel is
    // measured from those boxes.
    slider_math::paintTexts(p, font(), on ? AppColors::white : slider_math::kGreyedText,
                            textColumn(), true, 20, _label, valueText(), _fineFactor);
}

QRectF VerticalThickSlider::textColumn() const {
    return {0, textInset, trackWidth(), std::max(0.0, trackHeight() - 2 * textInset)};
}

slider_math::TextBoxes VerticalThickSlider::textBoxes() const {
    return slider_math::textBoxes(font(), textColumn(), true, 20, _label, valueText());
}

std::pair<double, double> VerticalThickSlider::thumbTravel() const {
    // Between the two texts, a small gap from each.
    const slider_math::TextBoxes boxes = textBoxes();
    const double top = boxes.value.bottom() + textGap;
    // The stretch is at least one thumb high. On a slider too short for that, the thumb stands
    // still and may reach into the label.
    return {top, std::max(top + thumbHeight, boxes.label.top() - textGap)};
}

QRectF VerticalThickSlider::thumbRect() const {
    const double wv = trackWidth();
    const auto [top, bottom] = thumbTravel();
    // The fraction counts from the bottom. With a stretch from 32 to 228 the thumb has 176 pixels
    // to move: its top is at 208 for fraction 0, 120 for 0.5 and 32 for 1.
    const double thumbBottom = bottom - _fraction * (bottom - top - thumbHeight);
    return {wv / 2.0 - 0.45 * wv, thumbBottom - thumbHeight, 0.9 * wv, thumbHeight};
}

void VerticalThickSlider::mousePressEvent(QMouseEvent* event) {
    _gesture.press(event);
}

void VerticalThickSlider::mouseMoveEvent(QMouseEvent* event) {
    const SliderGesture::Move move = _gesture.move(event);
    // The drag starts from the press position and is then updated to the present one, so the first
    // movement counts in full.
    if (move == SliderGesture::Move::start) dragStart(_gesture.pressPosition());
    if (move != SliderGesture::Move::none) dragUpdate(event->position());
}

void VerticalThickSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (_gesture.release(event)) dragEnd();
}

void VerticalThickSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    if (_gesture.doubleClick(event) && isEnabled()) openValueEntry();
}

void VerticalThickSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}

void VerticalThickSlider::dragStart(const QPointF& position) {
    // A hidden slider gets no resize events; take the track as it is now.
    _position = _fraction * trackHeight();
    _lastPosition = position;
    // Sent outside report(), so an owner that calls setValue() from here does move the thumb, and
    // the drag goes on from there.
    Q_EMIT dragStarted(_value);
}

void VerticalThickSlider::dragUpdate(const QPointF& position) {
    const QPointF delta = position - _lastPosition;
    _lastPosition = position;
    const double wv = trackWidth();
    const double hv = trackHeight();
    _fineFactor = slider_math::fineFactor(std::abs(position.x() - wv / 2.0), wv, fineThresholds);
    if (hv > 0) {
        // Widget y grows downwards, so moving up has to be subtracted to raise the value. On a
        // height of 260, going up 13 pixels at factor 1 takes position 130 to 143 and the fraction
        // to 0.55. Movement past an end is dropped, so turning back moves the thumb at once. The
        // thumb's own travel is shorter than the full height, so it moves a little less than the
        // pointer.
        _position = std::clamp(_position - delta.y() * _fineFactor, 0.0, hv);
        _fraction = _position / hv;
    }
    _moveCount += 1;
    // The count runs on from drag to drag. At the default of 3, a drag of one or two moves may
    // report only skipped ones until dragEnd() sends its value with skip false.
    const bool skip = (_moveCount % _skipEmitCount) != 0;
    update();
    // Set before the report so that an owner reading value() sees the new one; its answer through
    // setValue() may then replace it.
    _value = positionValue();
    report([&] { Q_EMIT changed(_value, skip); });
}

void VerticalThickSlider::dragEnd() {
    _fineFactor = 1.0;
    // Kept in a local because the owner's answer to changed may alter _value, and dragEnded must
    // carry the same value.
    const double v = positionValue();
    update();
    _value = v;
    report([&] {
        Q_EMIT changed(v, false);
        Q_EMIT dragEnded(v);
    });
}

// Reports can nest when an owner's handler sets off another one. Only the outermost clears the
// flag; otherwise the inner one's end would let a later setValue() in the outer report move the
// thumb. An answer that comes after the report has returned moves the thumb as usual.
void VerticalThickSlider::report(const std::function<void()>& emitReports) {
    const bool outer = !_reporting;
    _reporting = true;
    emitReports();
    if (outer) _reporting = false;
}

InputDialog* VerticalThickSlider::openValueEntry() {
    if (!isEnabled()) return nullptr;
    // The dialog starts from the thumb's value, which can be finer than the owner's value shown in
    // the text.
    return slider_math::openValueEntry(this, _label, QString::number(positionValue(), 'f', 2), _min,
                                       _max, AppColors::blue, [this](double x) {
                                           // Disabled while the dialog was open.
                                           if (!isEnabled()) return;
                                           const double before = _value;
                                           // The thumb is placed here, since a setValue() from
                                           // inside the report below will not do it. A typed value
                                           // sends the same signals as a whole drag, but leaves
                                           // the move count alone.
                                           _fraction = slider_math::unlerp(_min, _max, x);
                                           _position = _fraction * trackHeight();
                                           Q_EMIT dragStarted(before);
                                           _value = x;
                                           report([&] {
                                               Q_EMIT changed(x, false);
                                               Q_EMIT dragEnded(x);
                                           });
                                           update();
                                       });
}
