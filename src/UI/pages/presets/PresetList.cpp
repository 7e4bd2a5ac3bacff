/*
 * Shows the stored presets as a tree of categories or as flat search results, and carries out
 * taps, drops and menu actions on them. Changes in the device, the library or the jam-track player
 * lead to refreshPresets(), which builds the model again, restores the open categories, current
 * row and scroll position, and then sets the messages and the notice. Edits go to PresetsStorage,
 * whose callbacks report failures and refresh, after checking that the list still exists. The
 * simplified form is a picker without header, search, dragging or menus. While its tab is
 * deselected the list listens to none of these sources, so selecting the tab connects and
 * refreshes.
 */
#include "UI/pages/presets/PresetList.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/mainTabs/TabVisibilityEventHandler.h"
#include "UI/pages/presets/JamTrackPresetHooks.h"
#include "UI/pages/presets/PresetListDelegate.h"
#include "UI/pages/presets/PresetListMethods.h"
#include "UI/pages/presets/PresetTreeModel.h"
#include "UI/pages/presets/PresetTreeView.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/ChangeCategoryDialog.h"
#include "UI/popups/OptionDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/SearchField.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/presets/PresetItem.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/PresetMap.h"
#include "bluetooth/devices/presets/Preset.h"
#include "file_picker/FilePicker.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "platform/StoredPreset.h"
#include "utilities/DebugPrint.h"
#include "utilities/ListReorder.h"

namespace {

// "Imported 3 presets", and what was not imported and why.
QString importMessage(const PresetImport& r) {
    auto presets = [](int n) {
        return n == 1 ? QStringLiteral("1 preset") : QStringLiteral("%1 presets").arg(n);
    };
    // Counts of zero leave their part out, except the first: 3 stored and 1 already there give
    // "Imported 3 presets; 1 preset already in the library".
    QStringList parts;
    parts << (r.stored > 0 ? QStringLiteral("Imported %1").arg(presets(r.stored))
                           : QStringLiteral("No preset imported"));
    if (r.alreadyThere > 0)
        parts << QStringLiteral("%1 already in the library").arg(presets(r.alreadyThere));
    if (r.noFreeName > 0)
        parts << QStringLiteral("%1 skipped: all 999 numbered names taken")
                     .arg(presets(r.noFreeName));
    if (!r.unreadable.isEmpty()) {
        // The first few by name; the debug output has each one and why.
        constexpr qsizetype kNamed = 3;
        // Five unreadable entries give three quoted names and then "2 more".
        QStringList named;
        for (qsizetype i = 0; i < std::min(kNamed, r.unreadable.size()); ++i)
            named << QStringLiteral("“%1”").arg(r.unreadable[i]);
        if (r.unreadable.size() > kNamed)
            named << QStringLiteral("%1 more").arg(r.unreadable.size() - kNamed);
        parts << QStringLiteral("%1 could not be read: %2")
                     .arg(presets(static_cast<int>(r.unreadable.size())),
                          named.join(QStringLiteral(", ")));
    }
    // Why is the library's own notice.
    if (r.unsaved) parts << QStringLiteral("not saved to disk yet");
    return parts.join(QStringLiteral("; "));
}

const QString kSameName =
    QStringLiteral("Destination category contains preset with the same name!");
const QString kNotValidFile = QStringLiteral("The selected file is not a valid preset file!");
// reportFailure() recognises write errors by this beginning, so it has to agree with the wording
// of the errors it is meant to keep quiet.
const QString kErrorSaving = QStringLiteral("Error saving file");

QToolButton* headerButton(QWidget* parent, char32_t glyph, int iconSize, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(glyph, AppColors::white));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setAutoRaise(true);
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setFixedSize(48, 48);
    return b;
}

QLabel* centredMessage(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(18);
    label->setFont(f);
    // The label covers the whole viewport and would otherwise take the clicks meant for the rows
    // below it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until refreshPresets() decides which message applies.
    label->hide();
    return label;
}

}  // namespace

PresetList::PresetList(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(_options.simplified ? QStringLiteral("PresetPicker")
                                      : QStringLiteral("PresetList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The picker gets this field too, though it stays hidden there, because the connection below
    // is made in both forms. It must exist before buildHeader(), which hands it to the search
    // field.
    _searchText = new QLineEdit(this);
    _searchText->setObjectName(QStringLiteral("PresetSearchText"));
    _searchText->hide();
    if (!_options.simplified) buildHeader();
    if (_headerBar) column->addWidget(_headerBar);

    _view = new PresetTreeView(this);
    _view->setSimplified(_options.simplified);
    _view->setDraggingAllowed(!_options.simplified);
    _model = new PresetTreeModel(this);
    _view->setModel(_model);
    _delegate = new PresetListDelegate(_view);
    _view->setItemDelegate(_delegate);
    column->addWidget(_view, 1);

    _empty = centredMessage(_view->viewport(), QStringLiteral("Empty"));
    _noResults = centredMessage(_view->viewport(), QStringLiteral("No Results"));
    // The viewport can change size while the list does not, for example when a scroll bar appears,
    // so its own resizes are watched as well.
    _view->viewport()->installEventFilter(this);

    connect(_view, &PresetTreeView::presetClicked, this, &PresetList::onPresetTap);
    connect(_view, &PresetTreeView::presetMenuRequested, this, &PresetList::showPresetMenu);
    connect(_view, &PresetTreeView::categoryMenuRequested, this, &PresetList::showCategoryMenu);
    connect(_view, &PresetTreeView::categoryToggled, this, [this](int category, bool open) {
        // Open categories are remembered by key and not by index, because a refresh builds the
        // rows anew and their order can change.
        const QString key = _model->categoryKey(category);
        if (open)
            _expanded.insert(key);
        else
            _expanded.remove(key);
    });
    connect(_view, &PresetTreeView::categoryDropped, this, &PresetList::onCategoryDropped);
    connect(_view, &PresetTreeView::presetDropped, this, &PresetList::onPresetDropped);
    if (!_options.simplified)
        connect(_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &PresetList::onScrolled);

    // Kept apart from _listeners, so that removeListeners() on a deselected tab leaves the search
    // field connected.
    _searchListener =
        connect(_searchText, &QLineEdit::textChanged, this, [this] { refreshPresets(); });
    registerListeners();
    if (TabVisibilityEventHandler* handler = _options.visibilityHandler) {
        // The handler may outlive the list (and the list its handler, while the main
        // screen is taken down), so the callbacks check for the list.
        QPointer<PresetList> self(this);
        handler->onSelect = [self] {
            if (self) self->onTabSelected();
        };
        handler->onDeselect = [self] {
            if (self) self->onTabDeselected();
        };
    }
    refreshPresets();
}

PresetList::~PresetList() {
    // Done by hand because Qt would end these connections only in the base class destructor, when
    // the members used by refreshPresets() are already destroyed.
    removeListeners();
    disconnect(_searchListener);
}

void PresetList::buildHeader() {
    _headerBar = new QWidget(this);
    _headerBar->setObjectName(QStringLiteral("PresetListHeader"));
    _headerBar->setFixedHeight(headerHeight);
    auto* barLayout = new QVBoxLayout(_headerBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // The title row and the search field are two pages of one stack, so the header keeps its
    // height when they change places. refreshPresets() picks the page from _searching.
    _headerStack = new QStackedWidget(_headerBar);
    barLayout->addWidget(_headerStack);

    _titleRow = new QWidget(_headerStack);
    auto* row = new QHBoxLayout(_titleRow);
    row->setContentsMargins(16, 0, 4, 0);
    row->setSpacing(0);
    _title = new QLabel(QStringLiteral("Presets"), _titleRow);
    QFont f = _title->font();
    f.setPixelSize(20);
    _title->setFont(f);
    row->addWidget(_title, 1);
    _searchButton = headerButton(_titleRow, MaterialIcons::search, 28, QStringLiteral("Search"));
    connect(_searchButton, &QToolButton::clicked, this, [this] { setSearching(true); });
    row->addWidget(_searchButton);
    _menuButton = headerButton(_titleRow, MaterialIcons::moreVert, 24, QStringLiteral("Menu"));
    connect(_menuButton, &QToolButton::clicked, this, &PresetList::showTopMenu);
    row->addWidget(_menuButton);
    _headerStack->addWidget(_titleRow);

    _searchField = new SearchField(
        _searchText, [this] { setSearching(false); }, _headerStack);
    // The constructor hid this field as a loose child of the list; inside the search field it has
    // to be visible.
    _searchText->show();
    _headerStack->addWidget(_searchField);
    _headerStack->setCurrentWidget(_titleRow);
}

// ---- listeners and visibility ----------------------------------------------------------

void PresetList::registerListeners() {
    // The constructor connects once and onTabSelected() may follow without a deselection between
    // them. Without this line each change would then refresh the list twice.
    removeListeners();
    auto& control = NuxDeviceControl::instance();
    _listeners << connect(&control, &NuxDeviceControl::changed, this, &PresetList::refreshPresets);
    _listeners << connect(&PresetsStorage::instance(), &PresetsStorage::changed, this,
                          &PresetList::refreshPresets);
    _listeners << connect(&control, &NuxDeviceControl::presetNameChanged, this,
                          &PresetList::refreshPresets);
    // The player matters only for the notice, which the picker does not show.
    if (!_options.simplified)
        _listeners << connect(&JamTrackPresetHooks::instance(), &JamTrackPresetHooks::playerChanged,
                              this, &PresetList::refreshPresets);
}

void PresetList::removeListeners() {
    // as_const keeps the loop from detaching, and so copying, the shared Qt list.
    for (const QMetaObject::Connection& c : std::as_const(_listeners)) disconnect(c);
    _listeners.clear();
}

void PresetList::onTabDeselected() {
    debugPrint(QStringLiteral("on deselected"));
    removeListeners();
}

void PresetList::onTabSelected() {
    registerListeners();
    refreshPresets();
}

// ---- building --------------------------------------------------------------------------

void PresetList::refreshPresets() {
    // Read again at every refresh, so a changed setting takes effect at the next one; only the
    // value 1 turns hiding on.
    _hideFlag = SharedPrefs::instance().getInt(QStringLiteral("hideNotApplicablePresets"), 0) == 1;
    NuxDevice& device = NuxDeviceControl::instance().device();
    // Given to the delegate before the layout below, because row heights depend on which presets
    // are hidden.
    _delegate->setState(&device, _hideFlag);

    if (_headerStack)
        _headerStack->setCurrentWidget(_searching ? static_cast<QWidget*>(_searchField)
                                                  : _titleRow);

    // An empty field is passed on as no search at all, not as a search for an empty text.
    std::optional<QString> search;
    if (!_options.simplified && !_searchText->text().isEmpty()) search = _searchText->text();

    // The rows under a drag are about to change.
    _view->cancelDrag();
    // Saved before the model is rebuilt and put back at the end, once the new rows have been laid
    // out.
    const int scroll = _view->verticalScrollBar()->value();
    // The keyboard's row stays where it was (by its place: the list is built anew).
    const QModelIndex wasCurrent = _view->currentIndex();
    // The index is taken apart into kind, category and row now, since the rebuild leaves
    // wasCurrent pointing at nothing usable.
    const PresetTreeModel::Kind currentKind = _model->kind(wasCurrent);
    const int currentCategory = _model->categoryOf(wasCurrent);
    const int currentRow = _model->presetRowOf(wasCurrent);
    _model->refresh(PresetsStorage::instance(), search);
    // The new rows do not carry over what was open, so the remembered keys open their categories
    // again. Search results have no categories to open.
    if (!_model->searching()) {
        for (int c = 0; c < _model->categoryCount(); ++c)
            if (_expanded.contains(_model->categoryKey(c)))
                _view->setExpanded(_model->categoryIndex(c), true);
    }
    // Search results are rows of one height unless presets of other models are hidden
    // among them: the view then asks one row its height, not every row. Laying out the
    // results of each key asked all of them, most of a key's time in a large library.
    _view->setUniformRowHeights(_model->searching() && !_hideFlag);
    // Lay the rows out now, so the scroll range is there to put the position back in.
    _view->doItemsLayout();
    // The old place is checked against the new model, which may have shrunk. If row 4 of a
    // category was current and the category now holds 3 presets, 4 < 3 fails and the category's
    // own row becomes current. If the category index itself is out of range, no row is selected.
    if (!_model->searching() && currentCategory >= 0 && currentCategory < _model->categoryCount()) {
        const bool onPreset = currentKind == PresetTreeModel::Kind::Preset && currentRow >= 0 &&
                              currentRow < _model->presetCount(currentCategory);
        _view->setCurrentIndex(onPreset ? _model->presetIndex(currentCategory, currentRow)
                                        : _model->categoryIndex(currentCategory));
    }
    // Set after the current row, because changing that row may scroll the view. The scroll bar
    // limits the value to its range, so a list that became shorter ends at its bottom.
    _view->verticalScrollBar()->setValue(scroll);

    bool anyResult = false;
    if (_model->searching()) {
        // The model also counts results that the hide setting keeps from view. If a search matches
        // three presets, all of other models, and hiding is on, anyResult stays false and "No
        // Results" appears. One visible match ends the loop.
        for (int i = 0; i < _model->resultCount() && !anyResult; ++i) {
            const StoredPreset* p = _model->presetAt(_model->resultIndex(i));
            anyResult = p && !(_hideFlag && p->productId() != device.presetClass());
        }
    }
    // Not "Empty" while the library waits for another program or the disk: nothing is lost.
    const PresetsStorage& library = PresetsStorage::instance();
    // Waiting for another program is tested first, so its message wins if both waits apply. The
    // text is set even when the label stays hidden.
    _empty->setText(library.isWaitingForWriter()
                        ? QStringLiteral("Reading the preset library\u2026\nAnother program is "
                                         "writing \"presets.json\".")
                    : library.isWaitingForFolder()
                        ? QStringLiteral("Reading the preset library\u2026\nThe data folder "
                                         "does not answer.")
                        : QStringLiteral("Empty"));
    _empty->setVisible(!_model->searching() && _model->categoryCount() == 0);
    _noResults->setVisible(_model->searching() && !anyResult);
    placeOverlays();
    updateNotice();
    _view->viewport()->update();
}

QLabel* PresetList::messageLabel() const {
    // At most one of the two is shown, since refreshPresets() ties them to opposite values of
    // searching(). isVisible() is also false while the list itself is hidden, so the result is
    // null then.
    if (_empty->isVisible()) return _empty;
    if (_noResults->isVisible()) return _noResults;
    return nullptr;
}

void PresetList::setSearching(bool on) {
    if (_options.simplified || _searching == on) return;
    _searching = on;
    // The header may be partly scrolled away, and the search field needs its full height.
    _headerOffset = 0;
    if (_headerBar) {
        _headerBar->setFixedHeight(headerHeight);
        _headerBar->show();
    }
    // _searching is already false, so the refresh that clear() sets off by textChanged brings back
    // the title row. An empty field emits nothing, which is why the refresh below is still needed.
    if (!on) _searchText->clear();
    // The first key then filters the names as every later one does, rather than waiting
    // for a large library to be sorted.
    _model->keepNameOrder(on ? &PresetsStorage::instance() : nullptr);
    refreshPresets();
    // refreshPresets() has only now brought the search page to the front, and a field on a hidden
    // page could not receive the keys.
    if (on) _searchText->setFocus(Qt::OtherFocusReason);
}

bool PresetList::isCategoryExpanded(int category) const {
    return _expanded.contains(_model->categoryKey(category));
}

void PresetList::setCategoryExpanded(int category, bool expanded) {
    const QString key = _model->categoryKey(category);
    // An empty key names no category, and remembering it would put a meaningless entry in the set.
    if (key.isEmpty()) return;
    if (expanded)
        _expanded.insert(key);
    else
        _expanded.remove(key);
    // During a search the choice is only remembered; refreshPresets() applies it when the tree
    // returns.
    if (!_model->searching()) _view->setExpanded(_model->categoryIndex(category), expanded);
}

void PresetList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

bool PresetList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _view->viewport() && event->type() == QEvent::Resize) placeOverlays();
    // The event is passed on, so the view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void PresetList::placeOverlays() {
    // The messages are children of the viewport and use its coordinates. The notice is a child of
    // the list and covers the header as well.
    const QRect area = _view->viewport()->rect();
    _empty->setGeometry(area);
    _noResults->setGeometry(area);
    if (_notice) _notice->setGeometry(rect());
}

// The header slides away while the list scrolls down and comes back whole as soon as
// it scrolls up.
void PresetList::onScrolled(int value) {
    if (!_headerBar) return;
    // The signal carries only the new position, so the last one is kept on every call. Going from
    // 100 to 130 gives a delta of 30 and hides up to 30 more pixels of the header; going back by a
    // single pixel gives -1 and sets the offset to 0.
    const int delta = value - _lastScroll;
    _lastScroll = value;
    if (delta > 0)
        _headerOffset = std::min(headerHeight, _headerOffset + delta);
    else if (delta < 0 || value == 0)
        _headerOffset = 0;
    // The offset never exceeds headerHeight, so the height cannot become negative.
    _headerBar->setFixedHeight(headerHeight - _headerOffset);
    _headerBar->setVisible(_headerOffset < headerHeight);
}

void PresetList::updateNotice() {
    const bool wanted = !_options.simplified && JamTrackPresetHooks::instance().noticeWanted();
    // The list under the notice takes neither the focus nor keys, as the editor's
    // controls do not: only the notice's Bypass does. A row reached by the keyboard would
    // otherwise still load, rename or delete the presets the track drives.
    const bool focusInside = isAncestorOf(QApplication::focusWidget()) &&
                             !(_notice && _notice->isAncestorOf(QApplication::focusWidget()));
    // The focus had to be looked up before this point: disabling a widget takes the focus from it,
    // and it would no longer be known that it was inside the list.
    if (_headerBar) _headerBar->setEnabled(!wanted);
    _view->setEnabled(!wanted);
    if (!wanted) {
        // Later, not now: this may run inside the click of the notice's own button.
        if (_notice) {
            _notice->hide();
            _notice->deleteLater();
            // Cleared at once, so a notice wanted again before the old one is deleted gets a new
            // widget.
            _notice = nullptr;
        }
        return;
    }
    // A notice already shown is kept through later refreshes and only brought up to date below.
    if (!_notice) {
        // After Bypass the refresh comes back to this method, which removes the notice if the
        // hooks no longer want it.
        QWidget* notice =
            JamTrackPresetHooks::instance().createNotice(this, [this] { refreshPresets(); });
        if (!notice) return;
        // As a child, the notice is placed in the list's coordinates and destroyed with it.
        // Changing the parent hides a widget, so show() has to follow.
        if (notice->parentWidget() != this) notice->setParent(this);
        _notice = notice;
        notice->setGeometry(rect());
        notice->show();
    }
    // What it blurs is the list as it is now, once laid out: the tab just shown, or the
    // highlight the track's presets move.
    if (auto* block = qobject_cast<TrackEventsBlockInfo*>(_notice.data())) block->hostChanged();
    _notice->raise();
    // The focus moves only if it was inside the list, so a notice that appears does not take it
    // from another part of the window.
    if (focusInside) _notice->setFocus(Qt::OtherFocusReason);
}

// ---- rows ------------------------------------------------------------------------------

void PresetList::onPresetTap(const PresetRef& preset) {
    if (!preset) return;
    NuxDevice& device = NuxDeviceControl::instance().device();
    // Presets of other models, and damaged ones, do not react to taps.
    if (!PresetMap::isPresetLoadable(device, preset->map())) return;
    // Choosing a preset in the picker leaves its new mark in place.
    if (!_options.simplified) PresetsStorage::instance().clearNewFlag(*preset);
    // A given onTap replaces the loading: the host receives the preset and the device is not
    // touched here.
    if (_options.onTap) {
        _options.onTap(preset);
    } else {
        device.presetFromJson(preset->map());
    }
    _view->viewport()->update();
}

void PresetList::onCategoryDropped(int oldIndex, int target, bool onEnd) {
    const int count = _model->categoryCount();
    // The index counts the list without the moved category. With 5 categories, a drop at the end
    // gives 4, the last place.
    const int newIndex = onEnd ? count - 1 : list_reorder::destination(oldIndex, target);
    onListReorder(oldIndex, newIndex);
}

void PresetList::onPresetDropped(int oldRow, int oldCategory, int targetRow, int targetCategory,
                                 bool onEnd) {
    // The new row counts the target category without the moved preset. Dropped at the end of its
    // own category of 4, the preset gets row 3, as it leaves a gap there. At the end of another
    // category of 4 it gets row 4, and in the middle of another category the target row holds as
    // it is, since nothing is taken out before it.
    int newRow;
    if (onEnd)
        newRow = _model->presetCount(targetCategory) - (targetCategory == oldCategory ? 1 : 0);
    else
        newRow = targetCategory == oldCategory ? list_reorder::destination(oldRow, targetRow)
                                               : targetRow;
    onItemReorder(oldRow, oldCategory, newRow, targetCategory);
}

void PresetList::onListReorder(int oldIndex, int newIndex) {
    PresetsStorage::instance().reorderCategories(oldIndex, newIndex);
    refreshPresets();
}

void PresetList::onItemReorder(int oldItemIndex, int oldCategoryIndex, int newItemIndex,
                               int newCategoryIndex) {
    if (PresetsStorage::instance().reorderPresets(oldItemIndex, oldCategoryIndex, newItemIndex,
                                                  newCategoryIndex)) {
        refreshPresets();
        return;
    }
    // The library has refused the move, and the refresh brings the tree back in line with what it
    // holds before the reason is shown.
    refreshPresets();
    SnackBar::show(this, kSameName, SnackBar::Kind::Warning);
}

// ---- menus -----------------------------------------------------------------------------

void PresetList::showTopMenu() {
    QMenu* menu = PresetsPopupMenus::buildTopMenu(this);
    _openMenu = menu;
    // Each entry carries its enum value as an int in data(), which is turned back here; the
    // numbers therefore have to match those the menu was built with.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        mainMenuActions(static_cast<PresetsTopMenuActions>(a->data().toInt()));
    });
    // popup() returns at once, so the choice arrives later through triggered.
    menu->popup(_menuButton ? _menuButton->mapToGlobal(QPoint(0, _menuButton->height()))
                            : mapToGlobal(QPoint()));
}

void PresetList::showCategoryMenu(int category, const QPoint& globalPos) {
    if (_options.simplified) return;
    // The name is kept and not the index, because a refresh while the menu is open can give the
    // index to another category.
    const QString name = _model->categoryName(category);
    QMenu* menu = PresetsPopupMenus::buildCategoryMenu(this);
    _openMenu = menu;
    connect(menu, &QMenu::triggered, this, [this, name](QAction* a) {
        categoryMenu(static_cast<CategoryMenuActions>(a->data().toInt()), name);
    });
    menu->popup(globalPos);
}

void PresetList::showPresetMenu(const PresetRef& preset, const QPoint& globalPos) {
    if (_options.simplified || !preset) return;
    QMenu* menu = PresetsPopupMenus::buildPresetMenu(this);
    _openMenu = menu;
    // The reference is captured by value, so the action reaches the preset the menu was opened on,
    // even if the rows have moved since.
    connect(menu, &QMenu::triggered, this, [this, preset](QAction* a) {
        presetMenuActions(static_cast<PresetItemActions>(a->data().toInt()), preset);
    });
    menu->popup(globalPos);
}

void PresetList::mainMenuActions(PresetsTopMenuActions action) {
    switch (action) {
        case PresetsTopMenuActions::ExportAll:
            // An empty name asks exportCategory() for the whole library.
            exportCategory(QString());
            break;
        case PresetsTopMenuActions::Import:
            importPresets();
            break;
    }
}

void PresetList::categoryMenu(CategoryMenuActions action, const QString& categoryName) {
    switch (action) {
        case CategoryMenuActions::Delete:
            deleteCategory(categoryName);
            break;
        case CategoryMenuActions::Rename:
            renameCategory(categoryName);
            break;
        case CategoryMenuActions::Export:
            exportCategory(categoryName);
            break;
    }
}

void PresetList::presetMenuActions(PresetItemActions action, const PresetRef& preset) {
    if (!preset) return;
    switch (action) {
        case PresetItemActions::Delete:
            deletePreset(preset);
            break;
        case PresetItemActions::Rename:
            renamePreset(preset);
            break;
        case PresetItemActions::ChangeChannel:
            changePresetChannel(preset);
            break;
        case PresetItemActions::Duplicate:
            duplicatePreset(preset);
            break;
        case PresetItemActions::Export:
            PresetListMethods::exportPreset(*preset, this);
            break;
        case PresetItemActions::ChangeCategory:
            changePresetCategory(preset);
            break;
        case PresetItemActions::ExportQR:
            PresetListMethods::exportQR(preset->map(), this);
            break;
    }
}

// ---- category actions ------------------------------------------------------------------

void PresetList::reportFailure(const QString& error) {
    // A change the library holds but could not write is told by the library itself, once:
    // a second red bar here would tell the same failure twice.
    if (error.isEmpty() || error.startsWith(kErrorSaving)) return;
    // Callers pass their result's error without testing it, since an empty one, meaning success,
    // has returned above.
    SnackBar::show(this, error, SnackBar::Kind::Error);
}

void PresetList::deleteCategory(const QString& name) {
    // The dialog and the library answer later, when the list may be gone; the pointer is null
    // then, where a captured this would dangle.
    QPointer<PresetList> self(this);
    AlertDialogs::showConfirmDialog(
        this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
        QStringLiteral("Are you sure you want to delete category ") + name + QStringLiteral("?"),
        [self, name](bool confirmed) {
            if (!confirmed) return;
            PresetsStorage::instance().deleteCategory(name, [self](const Result<QStringList>& r) {
                // Comes before the check of the list, because the tracks must forget the deleted
                // presets even if the list no longer exists.
                if (r.ok() && r.value) JamTrackPresetHooks::instance().removeUses(*r.value);
                if (!self) return;
                self->reportFailure(r.error);
                self->refreshPresets();
            });
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void PresetList::renameCategory(const QString& name) {
    QPointer<PresetList> self(this);
    AlertDialogs::InputOptions options;
    options.confirmButton = QStringLiteral("Rename");
    options.confirmColor = AppColors::hint;
    // Any category's name is taken, this category's own included.
    options.validation = [](const QString& text) {
        return !PresetsStorage::instance().categoryNames().contains(text);
    };
    options.validationErrorMessage = QStringLiteral("Name already taken!");
    AlertDialogs::showInputDialog(
        this, QStringLiteral("Enter category name:"),
        [self, name](const QString& newName) {
            // The old name is the one captured when the dialog opened, so the typed name is
            // applied to that category whatever the tree shows by now.
            PresetsStorage::instance().renameCategory(name, newName, [self](const Status& s) {
                if (!self) return;
                self->reportFailure(s.error);
                self->refreshPresets();
            });
        },
        QStringLiteral("Rename"), name, options);
}

// ---- preset actions --------------------------------------------------------------------

void PresetList::deletePreset(const PresetRef& preset) {
    // Copied here, so the callback can still name the preset to the tracks whatever happens to the
    // list meanwhile.
    const QString uuid = preset->uuid();
    QString text =
        QStringLiteral("Are you sure you want to delete ") + preset->name() + QStringLiteral("?");
    // A preset without a uuid cannot be looked up among the tracks' uses, so it gets no warning.
    if (!uuid.isEmpty() && JamTrackPresetHooks::instance().presetInUse(uuid))
        text += QStringLiteral("\n\nThe preset is used in one or more Jamtracks!");
    QPointer<PresetList> self(this);
    AlertDialogs::showConfirmDialog(
        this, QStringLiteral("Cancel"), QStringLiteral("Delete"), text,
        [self, preset, uuid](bool confirmed) {
            if (!confirmed) return;
            // The lookup by uuid has to come before the deletion, after which the library would no
            // longer find the preset.
            PresetsStorage& library = PresetsStorage::instance();
            // Tracks lose their uses only of a preset that is really going.
            if (!uuid.isEmpty() && library.findPresetByUuid(uuid))
                JamTrackPresetHooks::instance().removeUses(uuid);
            library.deletePreset(*preset, [self](const Status& s) {
                if (!self) return;
                self->reportFailure(s.error);
                self->refreshPresets();
            });
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void PresetList::renamePreset(const PresetRef& preset) {
    // The preset may have left the library since the menu opened; then it has no category and
    // nothing happens.
    const PresetCategory* category = PresetsStorage::instance().findCategoryOfPreset(*preset);
    if (!category) return;
    const QString categoryName = category->name();
    QPointer<PresetList> self(this);
    AlertDialogs::InputOptions options;
    options.confirmButton = QStringLiteral("Rename");
    options.confirmColor = AppColors::hint;
    // A name has to be free only within the preset's own category. The present name counts as
    // taken, so confirming it unchanged is refused.
    options.validation = [categoryName](const QString& text) {
        return !PresetsStorage::instance().presetExists(text, categoryName);
    };
    options.validationErrorMessage = QStringLiteral("Name already taken!");
    AlertDialogs::showInputDialog(
        this, QStringLiteral("Enter preset name:"),
        [self, preset](const QString& newName) {
            PresetsStorage::instance().renamePreset(*preset, newName, [self](const Status& s) {
                if (!self) return;
                self->reportFailure(s.error);
                self->refreshPresets();
            });
        },
        QStringLiteral("Rename"), preset->name(), options);
}

void PresetList::changePresetChannel(const PresetRef& preset) {
    // The channels offered are those of the model the preset was made for, which need not be the
    // connected one.
    NuxDevice* model = NuxDeviceControl::instance().getDeviceFromPresetClass(preset->productId());
    if (!model) return;
    QStringList names = model->channelNames();
    // A model may name more channels than it has: of 8 names for 7 channels the last is dropped.
    // The chosen position is stored as the channel, so an extra name would allow a channel that
    // does not exist.
    if (names.size() > model->channelCount()) names = names.mid(0, model->channelCount());
    QPointer<PresetList> self(this);
    OptionDialog* dialog = AlertDialogs::showOptionDialog(
        this, QStringLiteral("Change"), AppColors::hint,
        [self, preset](bool confirmed, int channel) {
            if (!confirmed) return;
            PresetsStorage::instance().changeChannel(*preset, channel, [self](const Status& s) {
                if (!self) return;
                self->reportFailure(s.error);
                self->refreshPresets();
            });
        },
        names, QStringLiteral("Select Channel"), preset->channel());
    // This dialog comes back before it is shown, so it is set up first and then presented here.
    dialog->setDismissible(true);
    dialog->present();
}

void PresetList::changePresetCategory(const PresetRef& preset) {
    const PresetCategory* category = PresetsStorage::instance().findCategoryOfPreset(*preset);
    if (!category) return;
    // Both names are copied, because the library finds the preset by category and name and the
    // choice comes later.
    const QString oldCategory = category->name();
    const QString name = preset->name();
    QPointer<PresetList> self(this);
    auto* dialog = new ChangeCategoryDialog(
        oldCategory, AppColors::hint, name, [self, oldCategory, name](const QString& newCategory) {
            PresetsStorage::instance().changePresetCategory(oldCategory, name, newCategory,
                                                            [self](const Status& s) {
                                                                if (!self) return;
                                                                self->reportFailure(s.error);
                                                                self->refreshPresets();
                                                            });
        });
    dialog->buildDialog(this)->present();
}

void PresetList::duplicatePreset(const PresetRef& preset) {
    const PresetCategory* category = PresetsStorage::instance().findCategoryOfPreset(*preset);
    if (!category) return;
    QPointer<PresetList> self(this);
    // Only the source is named; the name of the copy is left to the library.
    PresetsStorage::instance().duplicatePreset(category->name(), preset->name(),
                                               [self](const Status& s) {
                                                   if (!self) return;
                                                   self->reportFailure(s.error);
                                                   self->refreshPresets();
                                               });
}

// ---- backup and restore ----------------------------------------------------------------

void PresetList::exportCategory(const QString& name) {
    // No text means there was nothing to export, which is told as a warning and not as an error.
    const std::optional<QString> text = PresetsStorage::instance().presetsToJson(name);
    if (!text) {
        SnackBar::show(this, QStringLiteral("Cannot export empty category!"),
                       SnackBar::Kind::Warning);
        return;
    }
    // The last argument suggests the next smaller unit: a category after the whole library, a
    // single preset after a category. It starts with a space so that it can follow another
    // sentence.
    PresetListMethods::saveBackup(PresetListMethods::backupFileName(name), *text, this,
                                  name.isEmpty()
                                      ? QStringLiteral(" Back up one category at a time.")
                                      : QStringLiteral(" Back up its presets one at a time."));
}

void PresetList::importPresets() {
    QPointer<PresetList> self(this);
    FilePicker picker;
    picker.readFile([self](const Result<std::optional<QByteArray>>& r) {
        if (!self) return;
        if (!r.ok()) {
            AlertDialogs::showInfoDialog(
                self, QStringLiteral("The selected file could not be read: %1.").arg(r.error),
                QStringLiteral("Error"));
            return;
        }
        // Cancelled: nothing to say.
        if (!r.value || !*r.value) return;
        // The value is an optional within an optional: the outer one belongs to the result, the
        // inner one is empty after a cancel. Hence the two tests above and the two dereferences
        // here.
        self->onFileRead(**r.value);
    });
}

void PresetList::onFileRead(const QByteArray& text) {
    // The text is checked by the restore itself, off the event loop: a large one takes a
    // good part of a second to read.
    QPointer<PresetList> self(this);
    PresetsStorage& storage = PresetsStorage::instance();
    // A large restore takes a while: its progress shows until it is done.
    auto progress = std::make_shared<QMetaObject::Connection>(
        connect(&storage, &PresetsStorage::importProgress, this, [this](int done, int total) {
            SnackBar::show(this, QStringLiteral("Importing presets… %1 of %2").arg(done).arg(total),
                           SnackBar::Kind::Success, 60000);
        }));
    // The callback shares ownership of the progress connection, because it may run after this
    // function has returned and still has to end it.
    storage.presetsFromJson(text, [self, progress](const Result<PresetImport>& r) {
        // Ended first, even if the list is gone, so no further progress message can replace the
        // result.
        QObject::disconnect(*progress);
        if (!self) return;
        // A backup type the restore does not know is no preset file either.
        if (!r.ok() || !r.value || r.value->unknownType) {
            // An error about size is shown in its own words; every other failure is told as a file
            // that is not valid.
            AlertDialogs::showInfoDialog(
                self, PresetsStorage::isTooLargeError(r.error) ? r.error : kNotValidFile,
                QStringLiteral("Error"));
            return;
        }
        self->refreshPresets();
        const PresetImport& result = *r.value;
        // Green when the library holds the whole file, stored now or already there:
        // skipped entries are a part of the backup it does not hold.
        const bool whole = result.noFreeName == 0 && result.unreadable.isEmpty() && !result.unsaved;
        // Two stored presets and one without a free name give a warning, while none stored and
        // three already there count as success.
        SnackBar::show(self, importMessage(result),
                       whole ? SnackBar::Kind::Success : SnackBar::Kind::Warning);
    });
}
