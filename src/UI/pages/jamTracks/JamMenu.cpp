#include "UI/pages/jamTracks/JamMenu.h"

#include <QMenu>
#include <QToolButton>

#include "UI/theme/AppColors.h"
#include "UI/theme/AppThemeConfig.h"
#include "UI/theme/MaterialIcons.h"

QMenu* JamMenu::build(QWidget* parent, const std::vector<Entry>& entries) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("JamRowMenu"));
    menu->setStyleSheet(
        QStringLiteral("QMenu::item { min-height: 48px; max-height: 48px; padding: 0 24px 0 8px; }"
                       "QMenu::icon { padding-left: 12px; }"
                       "QMenu::item:selected { background: #757575; }"));
    const QColor iconColor = AppThemeConfig::contextMenuIconColor();
    for (const Entry& e : entries) {
        QAction* action = menu->addAction(MaterialIcons::icon(e.glyph, iconColor), e.text);
        action->setData(e.value);
    }
    return menu;
}

QToolButton* JamMenu::menuButton(const QString& objectName, const QString& accessibleName) {
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setIcon(MaterialIcons::icon(MaterialIcons::moreVert, AppColors::white));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    return button;
}
