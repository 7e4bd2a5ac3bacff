#pragma once

#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

#include "UI/pages/presets/PresetsPopupMenus.h"

class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class PresetListDelegate;
class PresetTreeModel;
class PresetTreeView;
class SearchField;
class StoredPreset;
struct TabVisibilityEventHandler;

// The Presets tab: the preset library as one expandable list per category, with
// search, press-and-hold dragging of rows and categories, a click that loads a preset
// into the amplifier, the top, category and preset menus and every action they start.
// In its simplified form (the preset picker) it is the category tree alone: no header,
// search, menus, dragging, highlight or jam-track notice, and a click calls onTap.
//
// The list keeps no copy of the library: every build reads the library and the
// preferences anew, and every change goes through the library, whose notification
// makes the list build again. While its tab is hidden it follows nothing and catches
// up when shown.
class PresetList : public QWidget {
    Q_OBJECT
public:
    using PresetRef = std::shared_ptr<const StoredPreset>;

    struct Options {
        bool simplified = false;
        // Given: a click on a preset calls it instead of loading the preset.
        std::function<void(const PresetRef&)> onTap;
        // The Presets tab's handler; the list fills in both callbacks.
        TabVisibilityEventHandler* visibilityHandler = nullptr;
    };

    static constexpr int headerHeight = 56;

    explicit PresetList(Options options, QWidget* parent = nullptr);
    ~PresetList() override;

    // ---- state, for tests and the screens around it ----
    bool simplified() const { return _options.simplified; }
    bool searching() const { return _searching; }
    QLineEdit* searchText() const { return _searchText; }
    PresetTreeView* view() const { return _view; }
    PresetTreeModel* model() const { return _model; }
    QWidget* headerBar() const { return _headerBar; }
    QLabel* titleLabel() const { return _title; }
    QToolButton* searchButton() const { return _searchButton; }
    QToolButton* menuButton() const { return _menuButton; }
    SearchField* searchField() const { return _searchField; }
    // "Empty" or "No Results" while one of them shows, else null.
    QLabel* messageLabel() const;
    // The jam-track notice while it covers the list.
    QWidget* notice() const { return _notice; }
    // The menu opened last, while it is open.
    QMenu* openMenu() const { return _openMenu; }
    bool listening() const { return !_listeners.isEmpty(); }
    bool isCategoryExpanded(int category) const;
    void setCategoryExpanded(int category, bool expanded);

    // Rebuilds the list from the library, the preferences and the device.
    void refreshPresets();
    void setSearching(bool on);

    // ---- menus ----
    void showTopMenu();
    void showCategoryMenu(int category, const QPoint& globalPos);
    void showPresetMenu(const PresetRef& preset, const QPoint& globalPos);
    void mainMenuActions(PresetsTopMenuActions action);
    void categoryMenu(CategoryMenuActions action, const QString& categoryName);
    void presetMenuActions(PresetItemActions action, const PresetRef& preset);

    // ---- what a row does ----
    void onPresetTap(const PresetRef& preset);
    void onListReorder(int oldIndex, int newIndex);
    void onItemReorder(int oldItemIndex, int oldCategoryIndex, int newItemIndex,
                       int newCategoryIndex);

    // ---- backup and restore ----
    void exportCategory(const QString& name);
    void importPresets();
    void onFileRead(const QByteArray& text);

    // ---- tab visibility ----
    void onTabSelected();
    void onTabDeselected();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void registerListeners();
    void removeListeners();
    void placeOverlays();
    void updateNotice();
    void onScrolled(int value);
    void onCategoryDropped(int oldIndex, int target, bool onEnd);
    void onPresetDropped(int oldRow, int oldCategory, int targetRow, int targetCategory,
                         bool onEnd);

    void deleteCategory(const QString& name);
    void renameCategory(const QString& name);
    void deletePreset(const PresetRef& preset);
    void renamePreset(const PresetRef& preset);
    void changePresetChannel(const PresetRef& preset);
    void changePresetCategory(const PresetRef& preset);
    void duplicatePreset(const PresetRef& preset);
    // A red snack bar with the library's text when the operation failed.
    void reportFailure(const QString& error);

    Options _options;
    bool _searching = false;
    bool _hideFlag = false;
    QLineEdit* _searchText = nullptr;
    QWidget* _headerBar = nullptr;
    QStackedWidget* _headerStack = nullptr;
    QWidget* _titleRow = nullptr;
    QLabel* _title = nullptr;
    QToolButton* _searchButton = nullptr;
    QToolButton* _menuButton = nullptr;
    SearchField* _searchField = nullptr;
    PresetTreeView* _view = nullptr;
    PresetTreeModel* _model = nullptr;
    PresetListDelegate* _delegate = nullptr;
    QLabel* _empty = nullptr;
    QLabel* _noResults = nullptr;
    QPointer<QWidget> _notice;
    QPointer<QMenu> _openMenu;
    QList<QMetaObject::Connection> _listeners;
    QMetaObject::Connection _searchListener;
    // Categories shown open, by their key; kept across rebuilds and tab changes.
    QSet<QString> _expanded;
    int _headerOffset = 0;
    int _lastScroll = 0;
};
