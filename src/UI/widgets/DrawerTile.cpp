#include "UI/widgets/DrawerTile.h"

#include <QPainter>

#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/TileModel.h"

DrawerTile::DrawerTile(int tileIndex, QWidget* parent)
    : QAbstractButton(parent), _index(tileIndex) {
    const TileModel& tile = TileModel::tiles().at(tileIndex);
    setText(tile.label);
    setAccessibleName(tile.label);
    setToolTip(tile.label);
    // Reached with Tab (Space or Enter then shows the page); a click leaves no mark.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight);
    setCursor(Qt::PointingHandCursor);
}

QSize DrawerTile::sizeHint() const {
    return {56, rowHeight};
}

void DrawerTile::setCurrentPage(int pageIndex) {
    _current = pageIndex == _index;
    update();
}

void DrawerTile::setContentExpanded(bool expanded) {
    _expanded = expanded;
    update();
}

void DrawerTile::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    update();
}

void DrawerTile::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    update();
}

void DrawerTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TileModel& tile = TileModel::tiles().at(_index);
    const int iconSize = 24;
    if (_expanded) {
        // A list row: the current tab on a lighter band with a blue mark at its edge.
        if (_current) {
            p.fillRect(rect(), QColor(255, 255, 255, 28));
            p.fillRect(QRect(0, 0, 3, height()), AppColors::blue);
        } else if (underMouse() || isDown()) {
            p.fillRect(rect(), QColor(255, 255, 255, isDown() ? 24 : 12));
        }
        const QColor color = _current ? AppColors::white : AppColors::grey300;
        tile.icon(_current ? AppColors::blue : AppColors::grey300)
            .paint(&p, QRect(16, (height() - iconSize) / 2, iconSize, iconSize));
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(_current ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.setPen(color);
        const QRect textRect(16 + iconSize + 24, 0, width() - (16 + iconSize + 24) - 8, height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(tile.label, Qt::ElideRight, textRect.width()));
        // Last, so the current tab's band and edge never cover it.
        FocusMark::paintIfShown(p, this);
        return;
    }
    // An icon button in the narrow drawer, centred in its 56 pixels.
    const QRect iconRect((56 - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, isDown() ? 36 : 18));
        p.drawEllipse(iconRect.center(), 20, 20);
    }
    // The colour scheme's primary colour for the current tab, its secondary (white) for
    // the others.
    tile.icon(_current ? AppColors::blue : AppColors::white).paint(&p, iconRect);
    FocusMark::paintIfShown(p, this);
}
