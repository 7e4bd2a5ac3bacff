#include "UI/widgets/BottomBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/TileModel.h"

namespace {
constexpr int itemCount = 5;
}

BottomBar::BottomBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Navigation"));
}

QSize BottomBar::sizeHint() const {
    return {400, barHeight};
}

QSize BottomBar::minimumSizeHint() const {
    return {itemCount * 40, barHeight};
}

void BottomBar::setCurrentIndex(int index) {
    if (index == _current) return;
    _current = index;
    update();
}

QRect BottomBar::itemRect(int index) const {
    const int x0 = index * width() / itemCount;
    const int x1 = (index + 1) * width() / itemCount;
    return {x0, 0, x1 - x0, height()};
}

int BottomBar::itemAt(const QPointF& pos) const {
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= width() || pos.y() >= height()) return -1;
    return std::min(itemCount - 1, int(pos.x() * itemCount / std::max(1, width())));
}

void BottomBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), AppColors::bottomBarBackground);
    // A hairline shadow along the top edge separates the bar from the page.
    p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 90));

    for (int i = 0; i < itemCount; ++i) {
        const QRect r = itemRect(i);
        const bool selected = i == _current;
        const QColor color =
            selected ? AppColors::bottomBarSelected : AppColors::bottomBarUnselected;
        const TileModel& tile = TileModel::tiles().at(i);
        const QRect iconRect(r.center().x() - iconSize / 2, 8, iconSize, iconSize);
        tile.icon(color).paint(&p, iconRect);

        QFont f = font();
        f.setPixelSize(selected ? selectedLabelSize : labelSize);
        p.setFont(f);
        p.setPen(color);
        const QRect textRect(r.x() + 2, iconRect.bottom() + 3, r.width() - 4, 20);
        const QString text = QFontMetrics(f).elidedText(TileModel::bottomBarLabel(i),
                                                        Qt::ElideRight, textRect.width());
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void BottomBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _press = event->position();
    _last = event->position();
    _dragging = false;
}

void BottomBar::mouseMoveEvent(QMouseEvent* event) {
    if (!_press) return QWidget::mouseMoveEvent(event);
    const QPointF pos = event->position();
    if (!_dragging) {
        const QPointF d = pos - *_press;
        if (std::abs(d.y()) < QApplication::startDragDistance() ||
            std::abs(d.y()) < std::abs(d.x()))
            return;
        _dragging = true;
        _last = *_press;
    }
    const qreal dy = pos.y() - _last.y();
    _last = pos;
    if (dy != 0) Q_EMIT verticalDragged(dy);
}

void BottomBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!_press || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool tap = !_dragging;
    const int pressed = itemAt(*_press);
    _press.reset();
    _dragging = false;
    if (tap && pressed >= 0 && pressed == itemAt(event->position())) Q_EMIT pageSelected(pressed);
}
