/*
 * Builds the three context menus of the preset list from constant tables. Each table is made on
 * the first call and lives until the program ends, so the references handed out stay valid. A
 * build function passes its table to one shared template, which turns the entries into actions in
 * table order. The choice travels back as an int in the action's data, so the receiver must cast
 * it to the enumeration of the menu it opened.
 */
#include "UI/pages/presets/PresetsPopupMenus.h"

#include <QMenu>

#include "UI/pages/presets/PresetGlyphs.h"
#include "UI/popups/ContextMenu.h"
#include "UI/theme/AppThemeConfig.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"

namespace {

// Needs from Value only a cast to int, so one body serves all three enumerations.
template <class Value>
QMenu* build(QWidget* parent, const std::vector<PresetsPopupMenus::Entry<Value>>& entries) {
    QMenu* menu = context_menu::create(parent, QStringLiteral("PresetsPopupMenu"));
    const QColor iconColor = AppThemeConfig::contextMenuIconColor();
    for (const auto& e : entries) {
        // A glyph number does not say which icon font it belongs to; ownGlyph does, so the flag
        // and the glyph of an entry must be changed together.
        const QIcon icon = e.ownGlyph ? TonewellIcons::icon(e.glyph, iconColor)
                                      : MaterialIcons::icon(e.glyph, iconColor);
        QAction* action = menu->addAction(icon, e.text);
        // The data is the enumeration's number, not the row in the menu: in the preset menu Change
        // Category stands third but carries 5. The numbers repeat between menus, 0 being both
        // ExportAll and Delete.
        action->setData(static_cast<int>(e.value));
    }
    return menu;
}

}  // namespace

const std::vector<PresetsPopupMenus::Entry<PresetsTopMenuActions>>&
PresetsPopupMenus::presetsMenu() {
    static const std::vector<Entry<PresetsTopMenuActions>> entries{
        {QStringLiteral("Backup All"), PresetsTopMenuActions::ExportAll, PresetGlyphs::archive,
         false},
        {QStringLiteral("Restore"), PresetsTopMenuActions::Import, PresetGlyphs::unarchive, false},
    };
    return entries;
}

const std::vector<PresetsPopupMenus::Entry<CategoryMenuActions>>&
PresetsPopupMenus::popupMenuCategory() {
    static const std::vector<Entry<CategoryMenuActions>> entries{
        {QStringLiteral("Delete"), CategoryMenuActions::Delete, PresetGlyphs::bin, false},
        {QStringLiteral("Rename"), CategoryMenuActions::Rename, PresetGlyphs::rename, false},
        {QStringLiteral("Backup Category"), CategoryMenuActions::Export, PresetGlyphs::archive,
         false},
    };
    return entries;
}

const std::vector<PresetsPopupMenus::Entry<PresetItemActions>>&
PresetsPopupMenus::popupMenuPreset() {
    // The order here is the order on screen and can change freely, because receivers go by the
    // value. Change Category is the one entry drawn from the program's own font.
    static const std::vector<Entry<PresetItemActions>> entries{
        {QStringLiteral("Delete"), PresetItemActions::Delete, PresetGlyphs::bin, false},
        {QStringLiteral("Change Channel"), PresetItemActions::ChangeChannel, PresetGlyphs::circle,
         false},
        {QStringLiteral("Change Category"), PresetItemActions::ChangeCategory,
         TonewellIcons::changeCategory, true},
        {QStringLiteral("Rename"), PresetItemActions::Rename, PresetGlyphs::rename, false},
        {QStringLiteral("Duplicate"), PresetItemActions::Duplicate, PresetGlyphs::copy, false},
        {QStringLiteral("Share as QR Code"), PresetItemActions::ExportQR, MaterialIcons::qrCode,
         false},
        {QStringLiteral("Backup Preset"), PresetItemActions::Export, PresetGlyphs::archive, false},
    };
    return entries;
}

QMenu* PresetsPopupMenus::buildTopMenu(QWidget* parent) {
    return build(parent, presetsMenu());
}
QMenu* PresetsPopupMenus::buildCategoryMenu(QWidget* parent) {
    return build(parent, popupMenuCategory());
}
QMenu* PresetsPopupMenus::buildPresetMenu(QWidget* parent) {
    return build(parent, popupMenuPreset());
}
