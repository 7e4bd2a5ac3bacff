/*
 * Creates, styles and places popup menus. Placement works in global coordinates and is kept apart
 * from showing, so popupBelow() only passes on the menu's size hint.
 */
#include "UI/popups/ContextMenu.h"

#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace context_menu {

QMenu* create(QWidget* parent, const QString& objectName) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(objectName);
    applyStyle(menu);
    return menu;
}

void applyStyle(QMenu* menu) {
    menu->setStyleSheet(
        QStringLiteral("QMenu::item { min-height: 48px; max-height: 48px; padding: 0 24px 0 8px; }"
                       "QMenu::icon { padding-left: 12px; }"
                       "QMenu::item:selected { background: #757575; }"));
}

QPoint placeBelow(const QWidget* anchor, const QSize& size) {
    const QWidget* window = anchor->window();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    const QPoint topRight = anchor->mapToGlobal(QPoint(anchor->width(), 0));
    int x = bottomRight.x() - size.width();
    int y = bottomRight.y();
    // QRect's bottom() is the last row inside, hence the + 1. In a window 600 high at the screen's
    // top, a menu 200 high under an anchor spanning 540 to 580 would end at 780, so it opens at
    // 340. With room on neither side it stays below.
    if (y + size.height() > area.bottom() + 1 && topRight.y() - size.height() >= area.top())
        y = topRight.y() - size.height();
    // The left edge wins when the window is narrower than the menu.
    x = std::max(std::min(x, area.right() + 1 - size.width()), area.left());
    return {x, y};
}

void popupBelow(QMenu* menu, const QWidget* anchor) {
    menu->ensurePolished();
    menu->popup(placeBelow(anchor, menu->sizeHint()));
}

}  // namespace context_menu
