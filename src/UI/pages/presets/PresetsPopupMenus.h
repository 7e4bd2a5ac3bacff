#pragma once

#include <QString>
#include <vector>

class QMenu;
class QWidget;

// Values of the entries of the preset list's top menu, category menu and preset menu.
// The enumerations keep their own index order, which differs from the menu order.
enum class PresetsTopMenuActions { ExportAll, Import };
enum class CategoryMenuActions { Delete, Rename, Export };
enum class PresetItemActions {
    Delete,
    Rename,
    ChangeChannel,
    Duplicate,
    Export,
    ChangeCategory,
    ExportQR
};

// The three fixed menus of the preset list. Each entry is 48 high and shows its icon in
// the context-menu icon colour, a gap of 5 and its text; the entry's value is the
// action's data (the enumeration value as an int).
class PresetsPopupMenus {
public:
    template <class Value>
    struct Entry {
        QString text;
        Value value;
        char32_t glyph;
        bool ownGlyph;  // a glyph of the program's own icon font
    };

    static const std::vector<Entry<PresetsTopMenuActions>>& presetsMenu();
    static const std::vector<Entry<CategoryMenuActions>>& popupMenuCategory();
    static const std::vector<Entry<PresetItemActions>>& popupMenuPreset();

    // A menu of those entries, not shown yet; it deletes itself when it closes.
    static QMenu* buildTopMenu(QWidget* parent);
    static QMenu* buildCategoryMenu(QWidget* parent);
    static QMenu* buildPresetMenu(QWidget* parent);
};
