#pragma once

class QMenu;
class QPoint;
class QSize;
class QString;
class QWidget;

namespace context_menu {

// An empty menu in the look of the rows' long-press and three-dot menus: each entry 48
// high, its icon, a gap of 5, its text. Not shown yet; it deletes itself when it closes.
QMenu* create(QWidget* parent, const QString& objectName);
// Gives a menu that is kept and shown again that look.
void applyStyle(QMenu* menu);
// Where popupBelow shows a menu of size: under anchor, its right edge on the anchor's
// (a three-dot button sits at a row's right end), moved to stay inside the anchor's
// window; above the anchor when there is no room below.
QPoint placeBelow(const QWidget* anchor, const QSize& size);
// Shows menu there.
void popupBelow(QMenu* menu, const QWidget* anchor);

}  // namespace context_menu
