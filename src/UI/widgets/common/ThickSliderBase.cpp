/*
 * Turns mouse events into drag steps for the horizontal sliders, and sizes and paints the parts
 * they share. Mouse events pass through one SliderGesture, whose answers decide when the
 * subclass's dragStart, dragUpdate and dragEnd run. dragMove measures from _lastPosition, so that
 * must hold the press position before the first update. The layout starts from the text row's
 * height: the bar gets what is left, and groove, fill and handles are placed inside it.
 */
#include "UI/widgets/common/ThickSliderBase.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"

namespace {
constexpr double handleWidth = 20.0;
constexpr double textInset = 6.0;
constexpr double textRowShare = 0.55;
}  // namespace

ThickSliderBase::ThickSliderBase(QWidget* parent) : QWidget(parent), _activeColor(AppColors::blue) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumHeight(_maxHeight);
}

void ThickSliderBase::setLabel(const QString& label) {
    _label = label;
    setAccessibleName(label);
    update();
}

void ThickSliderBase::setActiveColor(const QColor& color) {
    _activeColor = color;
    update();
}

// The clamp matters where the assertion is compiled out: countMove() takes a remainder by this
// number, and zero would divide by zero.
void ThickSliderBase::setSkipEmitCount(int count) {
    Q_ASSERT_X(count >= 1, metaObject()->className(), "skipEmitCount must be at least 1");
    _skipEmitCount = std::max(1, count);
}

void ThickSliderBase::setSliderEnabled(bool enabled) {
    _enabled = enabled;
    update();
}

// The vertical size policy is Fixed, so layouts take the height from sizeHint(); updateGeometry()
// makes them ask for it again.
void ThickSliderBase::setMaximumSliderHeight(int height) {
    _maxHeight = std::max(1, height);
    setMaximumHeight(_maxHeight);
    updateGeometry();
}

QSize ThickSliderBase::sizeHint() const {
    return {240, _maxHeight};
}

QSize ThickSliderBase::minimumSizeHint() const {
    return {80, std::min(_maxHeight, 30)};
}

// The new factor applies to the whole step, not just the part past a threshold. With a height of
// 50 and a first threshold of 2, a pointer at y 130 is 105 from the middle, beyond 100, so 10
// pixels across count as 5.
double ThickSliderBase::dragMove(const QPointF& position, const double (&thresholds)[4]) {
    const QPointF delta = position - _lastPosition;
    _lastPosition = position;
    const double h = height();
    const double factor = slider_math::fineFactor(std::abs(position.y() - h / 2.0), h, thresholds);
    if (factor != _fineFactor) {
        _fineFactor = factor;
        update();
    }
    return delta.x() * _fineFactor;
}

// With a count of 3, moves 1 and 2 return true and move 3 returns false; with 1, every move
// returns false.
bool ThickSliderBase::countMove() {
    _moveCount += 1;
    return (_moveCount % _skipEmitCount) != 0;
}

int ThickSliderBase::textPixelSize() const {
    // The row may take a little over half the height; a low slider gets a smaller font
    // rather than a bar too thin to grip.
    return slider_math::pixelSizeForLine(font(), textRowShare * height());
}

double ThickSliderBase::textRowHeight() const {
    QFont f = font();
    f.setPixelSize(textPixelSize());
    return std::min(QFontMetricsF(f).height(), textRowShare * height());
}

QRectF ThickSliderBase::textRow() const {
    return {textInset, 0, std::max(0.0, trackWidth() - 2 * textInset), textRowHeight()};
}

slider_math::TextBoxes ThickSliderBase::textBoxes() const {
    return slider_math::textBoxes(font(), textRow(), false, textPixelSize(), _label, valueText());
}

void ThickSliderBase::paintGroove(QPainter& p) const {
    // A faint groove so an empty slider still reads as one.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(fillRect(0, trackWidth()), 4, 4);
}

QColor ThickSliderBase::fillColor() const {
    return takesValues() ? slider_math::darken(_activeColor) : slider_math::kGreyedFill;
}

QColor ThickSliderBase::handleColor() const {
    return takesValues() ? _activeColor : slider_math::kGreyedThumb;
}

// The bar's middle three quarters, so that the taller handles stand out above and below it.
QRectF ThickSliderBase::fillRect(double from, double to) const {
    const double top = textRowHeight();
    const double bar = std::max(0.0, height() - top);
    return {from, top + 0.125 * bar, std::max(0.0, to - from), 0.75 * bar};
}

// The travel is shortened by the handle's width to keep it inside the track. On a 240 pixel track,
// fraction 0.5 puts the left edge at 110 and fraction 1 at 220.
QRectF ThickSliderBase::handleRectAt(double fraction) const {
    const double top = textRowHeight();
    const double bar = std::max(0.0, height() - top);
    return {fraction * (trackWidth() - handleWidth), top + 0.05 * bar, handleWidth, 0.9 * bar};
}

void ThickSliderBase::paintTexts(QPainter& p) const {
    slider_math::paintTexts(p, font(), takesValues() ? AppColors::white : slider_math::kGreyedText,
                            textRow(), false, textPixelSize(), _label, valueText(), _fineFactor);
}

void ThickSliderBase::mousePressEvent(QMouseEvent* event) {
    _gesture.press(event);
}

void ThickSliderBase::mouseMoveEvent(QMouseEvent* event) {
    const SliderGesture::Move move = _gesture.move(event, !_handleVerticalDrag);
    // The move that starts a drag is also its first update, so the distance covered since the
    // press is not lost.
    if (move == SliderGesture::Move::start) dragStart(_gesture.pressPosition());
    if (move != SliderGesture::Move::none) dragUpdate(event->position());
}

void ThickSliderBase::mouseReleaseEvent(QMouseEvent* event) {
    if (_gesture.release(event)) dragEnd();
}

void ThickSliderBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (_gesture.doubleClick(event)) doubleClicked();
}

void ThickSliderBase::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}
