/*
 * Draws a rounded button whose colour and enabled state both follow from whether an action is
 * stored. The constructor passes its callback through setAction, which updates the action, the
 * enabled state and the painting together, and a click runs whatever action is stored at that
 * moment.
 */
#include "UI/widgets/common/RoundedIconButton.h"

#include <QPainter>

#include "UI/theme/AppColors.h"

RoundedIconButton::RoundedIconButton(const QIcon& icon, const QString& tooltip,
                                     std::function<void()> onPressed, QWidget* parent,
                                     int cornerRadius)
    : QAbstractButton(parent), _radius(cornerRadius) {
    setIcon(icon);
    setIconSize(QSize(24, 24));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Runs a copy, so an action that calls setAction does not destroy the function being
        // executed.
        if (auto action = _action) action();
    });
    setAction(std::move(onPressed));
}

void RoundedIconButton::setAction(std::function<void()> onPressed) {
    _action = std::move(onPressed);
    setEnabled(static_cast<bool>(_action));
    update();
}

QColor RoundedIconButton::fillColor() const {
    return _action ? AppColors::blue : AppColors::grey800;
}

QSize RoundedIconButton::sizeHint() const {
    return {48, 40};
}

void RoundedIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = fillColor();
    if (isDown()) fill = fill.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The half-pixel inset keeps the smoothed edge inside the widget: a width of 48 is filled from
    // 0.5 to 47.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
    const QSize is = iconSize();
    const QRect iconRect((width() - is.width()) / 2, (height() - is.height()) / 2, is.width(),
                         is.height());
    icon().paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
