#pragma once

class QMenu;
class QString;
class QWidget;

namespace context_menu {

// An empty menu in the look of the rows' long-press and three-dot menus: each entry 48
// high, its icon, a gap of 5, its text. Not shown yet; it deletes itself when it closes.
QMenu* create(QWidget* parent, const QString& objectName);
// Gives a menu that is kept and shown again that look.
void applyStyle(QMenu* menu);

}  // namespace context_menu
