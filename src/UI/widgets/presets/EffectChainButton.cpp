#include "UI/widgets/presets/EffectChainButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/common/ButtonAccessible.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/presets/SlotIcon.h"

namespace {
// Pointer travel before a press becomes a swipe or a drag.
constexpr double kSlop = 8.0;
constexpr int kSelectedRaise = 5;
}  // namespace

EffectChainButton::EffectChainButton(int index, QWidget* parent) : QWidget(parent), _index(index) {
    setObjectName(QString::number(index));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Reached with Tab; a click selects the slot without leaving a focus mark.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    // A swipe up or down switches the slot and a sideways drag is the bar's, also where
    // the whole editor scrolls by dragging.
    DragScroll::setKeepsDrags(this, Qt::Horizontal | Qt::Vertical);
    ButtonAccessible::install(
        staticMetaObject.className(),
        {[](QWidget* w) {
             auto* b = static_cast<EffectChainButton*>(w);
             Q_EMIT b->tapped(b->index());
         },
         [](const QWidget* w) { return static_cast<const EffectChainButton*>(w)->isSelected(); },
         {}});
}

void EffectChainButton::setIndex(int index) {
    _index = index;
    setObjectName(QString::number(index));
}

void EffectChainButton::setup(const ProcessorInfo& info, bool enabled, bool selected,
                              const QColor& color) {
    _info = info;
    // At start-up the chain is set up while the font configuration is still read.
    prepareSlotIcon(info);
    _enabled = enabled;
    _selected = selected;
    _color = color;
    setAccessibleName(info.longName);
    setToolTip(info.longName);
    update();
}

void EffectChainButton::setLifted(bool lifted) {
    _lifted = lifted;
    update();
}

QColor EffectChainButton::drawColor() const {
    return _enabled ? _color : AppColors::disabled;
}

void EffectChainButton::paintEvent(QPaintEvent*) {
    if (_lifted) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out for a 60-pixel-high button and scaled to the real height.
    const double scale = height() / 60.0;
    p.scale(scale, scale);
    const double w = width() / scale;
    const double raise = _selected ? kSelectedRaise : 0;
    // The box leaves room under it for the name and above it for the raise.
    const QRectF box(1.5, 6.5 - raise, w - 3, 37);
    const QColor c = drawColor();
    p.setPen(QPen(c, 1.5));
    p.setBrush(_selected ? c : AppColors::pageBackground);
    p.drawRoundedRect(box, 3, 3);
    const QRectF icon = box.adjusted(4, 4, -4, -4);
    paintSlotIcon(p, icon, _info, _selected ? AppColors::black : c);

    QFont f = font();
    f.setPixelSize(10);
    f.setBold(false);
    p.setFont(f);
    p.setPen(_enabled ? AppColors::white : AppColors::grey);
    p.drawText(QRectF(0, 45, w, 14), Qt::AlignHCenter | Qt::AlignTop, _info.shortName);
    // Around the whole button (the raised box of the selected slot reaches its top edge),
    // in the widget's own pixels so its line is as thick as everywhere else.
    p.resetTransform();
    FocusMark::paintIfShown(p, this);
}

void EffectChainButton::keyPressEvent(QKeyEvent* event) {
    // Space and Enter press the slot, as a click does.
    if (FocusMark::isPressKey(*event)) {
        if (!event->isAutoRepeat()) Q_EMIT tapped(_index);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        Q_EMIT downPressed(_index);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EffectChainButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    _gesture = Gesture::pending;
    _pressGlobal = event->globalPosition();
}

void EffectChainButton::mouseMoveEvent(QMouseEvent* event) {
    if (_gesture == Gesture::none) return;
    // The button moves under the pointer while it is dragged: measure on the screen.
    const QPointF d = event->globalPosition() - _pressGlobal;
    const QPointF bar = parentWidget()->mapFromGlobal(event->globalPosition());
    if (_gesture == Gesture::pending) {
        if (std::abs(d.y()) > kSlop && std::abs(d.y()) >= std::abs(d.x())) {
            _gesture = Gesture::vertical;
            Q_EMIT switchRequested(_index);
        } else if (std::abs(d.x()) > kSlop) {
            _gesture = Gesture::horizontal;
            Q_EMIT moveStarted(_index, parentWidget()->mapFromGlobal(_pressGlobal));
            Q_EMIT moveUpdated(_index, bar);
        }
        return;
    }
    if (_gesture == Gesture::horizontal) Q_EMIT moveUpdated(_index, bar);
}

void EffectChainButton::mouseReleaseEvent(QMouseEvent* event) {
    const Gesture g = _gesture;
    _gesture = Gesture::none;
    if (event->button() != Qt::LeftButton) return;
    // A press let go elsewhere (or taken from the button) is no tap.
    if (g == Gesture::pending && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(_index);
    if (g == Gesture::horizontal)
        Q_EMIT moveEnded(_index, parentWidget()->mapFromGlobal(event->globalPosition()));
}
