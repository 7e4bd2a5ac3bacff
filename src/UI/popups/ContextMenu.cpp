#include "UI/popups/ContextMenu.h"

#include <QMenu>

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

}  // namespace context_menu
