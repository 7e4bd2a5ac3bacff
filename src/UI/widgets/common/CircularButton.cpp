/*
 * Paints a round button with a shadow, a fill and a centred icon that can be turned. The size hint
 * grows from the icon size and inset, and circle() fits the disc back into the actual widget size,
 * so painting follows whatever size the widget is given. Setters and hover events only store state
 * and ask for a repaint.
 */
#include "UI/widgets/common/CircularButton.h"

#include <QPainter>
#include <cmath>

CircularButton::CircularButton(const QIcon& icon, const QColor& fill, QWidget* parent, int iconSize,
                               int inset)
    : QAbstractButton(parent), _fill(fill), _iconSize(iconSize), _inset(inset) {
    setIcon(icon);
    setIconSize(QSize(iconSize, iconSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CircularButton::setInset(int inset) {
    if (inset == _inset) return;
    _inset = inset;
    // sizeHint depends on the inset, so the layout has to ask for it again; a repaint alone would
    // keep the old size.
    updateGeometry();
    update();
}

void CircularButton::setFillColor(const QColor& color) {
    _fill = color;
    update();
}

void CircularButton::setTurn(double radians) {
    if (radians == _turn) return;
    _turn = radians;
    update();
}

QRectF CircularButton::circle() const {
    // Reverses sizeHint: icon 28 and inset 20 give a side of 68 and a hint of 70 by 72. The circle
    // then sits at (1, 1) with 3 pixels left below, enough for the shadow's offset of 2.5.
    const qreal side = std::min(width() - 2, height() - 4);
    return {(width() - side) / 2.0, 1, side, side};
}

QSize CircularButton::sizeHint() const {
    const int side = _iconSize + 2 * _inset;
    // Room for the shadow below the circle.
    return {side + 2, side + 4};
}

void CircularButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CircularButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CircularButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = this->circle();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, isDown() ? 60 : 100));
    // While pressed, the shadow is fainter and closer, so the button looks pushed in.
    p.drawEllipse(circle.translated(0, isDown() ? 1 : 2.5));

    QColor fill = isEnabled() ? _fill : QColor(0x61, 0x61, 0x61);
    if (isDown())
        fill = fill.darker(115);
    else if (_hovered)
        fill = fill.lighter(112);
    p.setBrush(fill);
    p.drawEllipse(circle);

    const QRectF iconRect(circle.center().x() - _iconSize / 2.0,
                          circle.center().y() - _iconSize / 2.0, _iconSize, _iconSize);
    // The glyph icons have no disabled form of their own: a disabled button shows its
    // icon faded, so the user still sees what the button would do.
    if (!isEnabled()) p.setOpacity(0.45);
    if (_turn != 0.0) {
        // Moves the origin to the centre, turns, and moves back, so the icon spins in place. It
        // comes after the disc is drawn, so only the icon turns; QPainter takes degrees, hence the
        // conversion.
        p.translate(circle.center());
        p.rotate(_turn * 180.0 / M_PI);
        p.translate(-circle.center());
    }
    icon().paint(&p, iconRect.toRect(), Qt::AlignCenter, QIcon::Normal);
}
