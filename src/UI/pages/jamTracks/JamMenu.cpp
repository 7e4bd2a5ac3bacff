/*
 * Makes the popup menus and flat icon buttons for list rows; the two are joined only by the
 * caller, which connects a button's click to a menu.
 */
#include "UI/pages/jamTracks/JamMenu.h"

#include <QMenu>
#include <QToolButton>

#include "UI/popups/ContextMenu.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppThemeConfig.h"
#include "UI/theme/MaterialIcons.h"

QMenu* JamMenu::build(QWidget* parent, const std::vector<Entry>& entries) {
    QMenu* menu = context_menu::create(parent, QStringLiteral("JamRowMenu"));
    const QColor iconColor = AppThemeConfig::contextMenuIconColor();
    for (const Entry& e : entries) {
        QAction* action = menu->addAction(MaterialIcons::icon(e.glyph, iconColor), e.text);
        // Lets the caller tell which entry was chosen without comparing texts.
        action->setData(e.value);
    }
    return menu;
}

QToolButton* JamMenu::menuButton(const QString& objectName, const QString& accessibleName) {
    return rowButton(MaterialIcons::moreVert, objectName, accessibleName);
}

QToolButton* JamMenu::rowButton(char32_t glyph, const QString& objectName,
                                const QString& accessibleName) {
    // Created without a parent, so the caller owns it until a row or layout takes it.
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setIcon(MaterialIcons::icon(glyph, AppColors::white));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    // The button shows an icon and no text, so screen readers need this name.
    button->setAccessibleName(accessibleName);
    return button;
}
