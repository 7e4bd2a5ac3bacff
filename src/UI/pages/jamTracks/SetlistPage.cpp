/*
 * Shows one setlist and lets the user play its items and, unless the page is read-only, reorder,
 * remove and add them. An edit changes the setlist, saves it through TrackData and calls rebuild,
 * which makes the rows anew. Handlers of a row keep the index it was built with, so removals that
 * wait for an answer check again before they act. While the player has this setlist, its current
 * index is adjusted so that it stays on the same item when others move or go.
 */
#include "UI/pages/jamTracks/SetlistPage.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/JamMenu.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/jamTracks/ReorderableRows.h"
#include "UI/pages/jamTracks/RoundActionButton.h"
#include "UI/pages/jamTracks/SelectTrackDialog.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/ContextMenu.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/FocusOrder.h"
#include "UI/widgets/common/PageNavigator.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "utilities/ListReorder.h"
#include "utilities/Wording.h"

namespace {

const std::vector<JamMenu::Entry>& rowMenu() {
    static const std::vector<JamMenu::Entry> entries{
        {SetlistPage::Remove, QStringLiteral("Remove"), JamGlyphs::removeCircle},
    };
    return entries;
}

// Dialogs are opened over the jam-track navigator when there is one, else over the page itself.
QWidget* dialogContext(QWidget* page) {
    QWidget* nav = JamTracks::jamtracksNavigator();
    return nav ? nav : page;
}

}  // namespace

SetlistPage::SetlistPage(SetlistPtr setlist, bool readOnly, QWidget* parent)
    : QWidget(parent), _setlist(std::move(setlist)), _readOnly(readOnly) {
    setObjectName(QStringLiteral("SetlistPage"));
    setWindowTitle(_setlist ? _setlist->name : QString());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _empty = new QLabel(QStringLiteral("No Tracks"), this);
    _empty->setAlignment(Qt::AlignCenter);
    QFont ef = _empty->font();
    ef.setPixelSize(16);
    _empty->setFont(ef);
    column->addWidget(_empty, 1);
    _list = new ReorderableRows(this);
    // The round button takes 56 + 20 = 76 pixels from the bottom, so 90 free pixels let the last
    // row scroll clear of it.
    _list->setBottomSpace(_readOnly ? 0 : 90);
    connect(_list, &ReorderableRows::reordered, this, &SetlistPage::reorder);
    column->addWidget(_list, 1);
    if (!_readOnly) {
        _action = new RoundActionButton(MaterialIcons::add, QStringLiteral("Add tracks"), this);
        connect(_action, &QToolButton::clicked, this, [this] {
            // One button has two roles, chosen at the moment of the click; rebuild keeps its glyph
            // and name in step with the same condition.
            if (_selection.active())
                removeSelected();
            else
                addTracks();
        });
    }
    _selection.guardBack(this, [this] { deselectAll(); });
    rebuild();
}

// Compares the objects, not their contents: another setlist with the same tracks does not count.
bool SetlistPage::playsThisSetlist() const {
    return _setlist && SetlistPlayerState::instance().setlist.get() == _setlist.get();
}

// Gives no value when the player has another setlist or its index lies outside the items, so
// callers can use the index unchecked.
std::optional<int> SetlistPage::playedItem() const {
    if (!playsThisSetlist()) return std::nullopt;
    const int i = SetlistPlayerState::instance().currentIndex;
    if (i < 0 || i >= int(_setlist->items.size())) return std::nullopt;
    return i;
}

void SetlistPage::rebuild() {
    if (!_setlist) return;
    // A setlist with nothing but missing songs still shows the list, so that they can be seen and
    // removed.
    const bool empty = _setlist->items.empty() && _setlist->missingCount() == 0;
    _empty->setVisible(empty);
    _list->setVisible(!empty);
    // A read-only page has no round button.
    if (_action)
        _action->setGlyph(
            _selection.active() ? JamGlyphs::bin : char32_t(MaterialIcons::add),
            _selection.active() ? QStringLiteral("Remove selected") : QStringLiteral("Add tracks"));
    QList<JamListRow*> rows;
    // Item rows come first, which makes a row's index the same as its item's index; onTap, toggle
    // and reorder rely on it.
    for (int i = 0; i < int(_setlist->items.size()); ++i) rows.append(makeRow(i));
    appendMissingRows(rows);
    _list->setRows(rows);
    // Rows made now would join the Tab order after the round button below them.
    focus_order::arrange(this);
    // Has to follow both setRows and arrange, as it refines the order that arrange has set up for
    // the rows now in the list.
    _list->chainTrailingAfterRows();
}

// Builds the row for a valid index. Handle and menu are left out during a multi-select, so items
// cannot be dragged or removed singly while the selection refers to them by index.
JamListRow* SetlistPage::makeRow(int index) {
    const SetlistItem& item = _setlist->items[size_t(index)];
    auto* row = new JamListRow(item.track ? item.track->name : QString(), QString());
    row->setChoice(_selection.active(), _selection.contains(index));
    row->setLongPressEnabled(!_readOnly);
    if (!_readOnly) {
        if (!_selection.active()) {
            row->addHandle();
            QToolButton* more = JamMenu::menuButton(QStringLiteral("SetlistItemMenuButton"),
                                                    QStringLiteral("Menu"));
            connect(more, &QToolButton::clicked, this, [this, index, more] {
                // Closes a menu still open from another row, so that one is shown at a time.
                if (_menu) _menu->close();
                QMenu* menu = JamMenu::build(this, rowMenu());
                _menu = menu;
                // The menu has a single entry, so the action need not be looked at.
                connect(menu, &QMenu::triggered, this,
                        [this, index](QAction*) { removeItem(index); });
                context_menu::popupBelow(menu, more);
            });
            row->setTrailing(more);
        }
        connect(row, &JamListRow::longPressed, this, [this, index] { toggle(index); });
    }
    connect(row, &JamListRow::tapped, this, [this, index] { onTap(index); });
    return row;
}

// Adds a heading and one row for each missing song below the items. These rows get no handle and
// no tap handler, so they can be neither dragged nor played.
void SetlistPage::appendMissingRows(QList<JamListRow*>& rows) {
    const std::vector<Setlist::MissingSong> missing = _setlist->missingSongs();
    if (missing.empty()) return;
    auto* heading = new JamListRow(
        QStringLiteral("%1 not in the track library").arg(counted(missing.size(), "song", "songs")),
        QStringLiteral("Kept for when the library has them again; they cannot be played."));
    heading->setObjectName(QStringLiteral("MissingSongsHeading"));
    heading->setLongPressEnabled(false);
    if (!_readOnly) {
        QToolButton* all = JamMenu::rowButton(JamGlyphs::bin, QStringLiteral("RemoveAllMissing"),
                                              QStringLiteral("Remove all missing songs"));
        all->setToolTip(all->accessibleName());
        connect(all, &QToolButton::clicked, this, &SetlistPage::removeAllMissing);
        heading->setTrailing(all);
    }
    rows.append(heading);
    // Here k is the place among the missing songs, not a row index; removeMissing takes it as
    // such.
    for (int k = 0; k < int(missing.size()); ++k) {
        const Setlist::MissingSong& song = missing[size_t(k)];
        // A negative after means that the song stood before the first item; otherwise it is the
        // index of the item it follows, so 2 names the third item. The reference keeps the
        // temporary pointer alive for the rest of this pass.
        const JamTrackPtr& before =
            song.after >= 0 ? _setlist->items[size_t(song.after)].track : nullptr;
        const QString where =
            song.after < 0
                ? QStringLiteral("At the start")
                : QStringLiteral("After \u201C%1\u201D").arg(before ? before->name : QString());
        auto* row = new JamListRow(QStringLiteral("Missing song"),
                                   QStringLiteral("%1 \u00B7 id %2").arg(where, song.uuid));
        row->setObjectName(QStringLiteral("MissingSongRow"));
        row->setLongPressEnabled(false);
        if (!_readOnly) {
            QToolButton* remove =
                JamMenu::rowButton(JamGlyphs::removeCircle, QStringLiteral("RemoveMissing"),
                                   QStringLiteral("Remove this missing song"));
            remove->setToolTip(remove->accessibleName());
            connect(remove, &QToolButton::clicked, this, [this, k] { removeMissing(k); });
            row->setTrailing(remove);
        }
        rows.append(row);
    }
}

// Asks the question and runs change only on a yes and while the page exists. When change returns
// false, nothing is saved or rebuilt.
void SetlistPage::confirmThenChange(const QString& question, std::function<bool()> change) {
    QPointer<SetlistPage> self(this);
    AlertDialogs::showConfirmDialog(
        dialogContext(this), QStringLiteral("Cancel"), QStringLiteral("Remove"), question,
        [self, change = std::move(change)](bool yes) {
            if (!yes || !self || !change()) return;
            TrackData::instance().saveSetlists();
            self->rebuild();
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void SetlistPage::removeMissing(int k) {
    if (_readOnly || !_setlist || k < 0) return;
    const std::vector<Setlist::MissingSong> missing = _setlist->missingSongs();
    if (k >= int(missing.size())) return;
    const QString uuid = missing[size_t(k)].uuid;
    // The function below holds the setlist itself, not the page, so the setlist lives as long as
    // the question does.
    SetlistPtr setlist = _setlist;
    confirmThenChange(QStringLiteral("Are you sure you want to remove the missing song %1 from %2?")
                          .arg(uuid, setlist->name),
                      [setlist, k, uuid] {
                          // The setlist may have changed while the question was open.
                          const auto now = setlist->missingSongs();
                          // Place and uuid must both still match. If k is 1 and the first missing
                          // song has gone meanwhile, another song stands at 1, or none, and
                          // nothing is removed.
                          if (k >= int(now.size()) || now[size_t(k)].uuid != uuid) return false;
                          return setlist->removeMissing(size_t(k));
                      });
}

void SetlistPage::removeAllMissing() {
    if (_readOnly || !_setlist) return;
    // The count serves the wording and the early return; a yes removes whatever is missing at that
    // time.
    const size_t count = _setlist->missingCount();
    if (count == 0) return;
    SetlistPtr setlist = _setlist;
    confirmThenChange(QStringLiteral("Are you sure you want to remove %1 from %2?")
                          .arg(count == 1 ? QStringLiteral("the missing song")
                                          : QStringLiteral("the %1 missing songs").arg(count),
                               setlist->name),
                      [setlist] {
                          setlist->removeAllMissing();
                          return true;
                      });
}

void SetlistPage::onTap(int index) {
    if (!_setlist || index < 0 || index >= int(_setlist->items.size())) return;
    // During a multi-select a tap changes the selection and does not play.
    if (_selection.active()) {
        toggle(index);
        return;
    }
    auto& player = SetlistPlayerState::instance();
    // The setlist has to be in place before openTrack, since the index counts in it. It is left
    // alone when it is already the player's.
    if (!playsThisSetlist()) player.setlist = _setlist;
    player.openTrack(index);
    rebuild();
}

void SetlistPage::toggle(int index) {
    if (_readOnly) return;
    _selection.toggle(index);
    // A full rebuild is needed because the first item selected and the last one deselected change
    // the handles, menus and marks of the other rows too.
    rebuild();
}

void SetlistPage::deselectAll() {
    _selection.clear();
    rebuild();
}

// Moves item a to drop index b, both counted before the move: the first item dropped just below
// the second comes as 0 and 2.
void SetlistPage::reorder(int a, int b) {
    if (_readOnly || !_setlist) return;
    // A drop among the missing songs below the items lands after the last item.
    b = std::min(b, int(_setlist->items.size()));
    // Read before the move, because the player's index refers to the old order.
    const std::optional<int> played = playedItem();
    // A move that changes nothing needs no rebuild: ReorderableRows has already put its rows back.
    if (!list_reorder::move(_setlist->items, a, b)) return;
    if (played)
        SetlistPlayerState::instance().currentIndex =
            list_reorder::follow(*played, a, list_reorder::destination(a, b));
    TrackData::instance().saveSetlists();
    rebuild();
}

// Takes its own copy of the indices, since it sorts them. It neither saves nor rebuilds; both
// callers do that afterwards. The setlist must not be null.
void SetlistPage::removeIndices(QList<int> indices) {
    auto& items = _setlist->items;
    const std::optional<int> played = playedItem();
    // The indices refer to the list as shown: the highest goes first so the others
    // still point at their items.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    // Relies on the sorting, which puts equal indices side by side. A repeated index would remove
    // the next item as well.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    int playedAt = played.value_or(-1);
    bool playedGone = false;
    for (int i : indices) {
        if (i < 0 || i >= int(items.size())) continue;
        _setlist->removeItem(size_t(i));
        // With item 3 playing and 1 and 4 removed, 4 goes first and leaves playedAt at 3, then 1
        // goes and lowers it to 2.
        if (i == playedAt)
            playedGone = true;
        else if (i < playedAt)
            --playedAt;
    }
    // The player is touched only if it was on an item of this setlist. When that item itself was
    // removed, there is no index left to follow and the player is cleared.
    if (played) {
        auto& player = SetlistPlayerState::instance();
        if (playedGone)
            player.clear();
        else
            player.currentIndex = playedAt;
    }
}

void SetlistPage::removeItem(int index) {
    if (_readOnly || !_setlist || index < 0 || index >= int(_setlist->items.size())) return;
    // A copy, whose track pointer is compared with the list again when the answer comes.
    const SetlistItem item = _setlist->items[size_t(index)];
    const QString name = item.track ? item.track->name : QString();
    QPointer<SetlistPage> self(this);
    AlertDialogs::showConfirmDialog(
        dialogContext(this), QStringLiteral("Cancel"), QStringLiteral("Delete"),
        QStringLiteral("Are you sure you want to remove %1?").arg(name),
        [self, index, item](bool yes) {
            if (!yes || !self) return;
            auto& items = self->_setlist->items;
            // The list may have changed while the question was open.
            if (index >= int(items.size()) || items[size_t(index)].track != item.track) return;
            self->removeIndices({index});
            // The page is rebuilt at once below and again when the saving reports back, by which
            // time the page may be gone.
            TrackData::instance().saveSetlists([self](const Status&) {
                if (self) self->rebuild();
            });
            self->rebuild();
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void SetlistPage::removeSelected() {
    if (_readOnly || !_selection.active()) return;
    QPointer<SetlistPage> self(this);
    AlertDialogs::showConfirmDialog(
        dialogContext(this), QStringLiteral("Cancel"), QStringLiteral("Delete"),
        QStringLiteral("Are you sure you want to remove %1 items?").arg(_selection.size()),
        [self](bool yes) {
            if (!yes || !self) return;
            // Uses the selection as it is when the answer comes; indices beyond the end are
            // skipped by removeIndices.
            self->removeIndices(self->_selection.items());
            TrackData::instance().saveSetlists();
            // Clears the selection as well as rebuilding, because its indices no longer point at
            // the items that were selected.
            self->deselectAll();
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void SetlistPage::addTracks() {
    if (_readOnly) return;
    QPointer<SetlistPage> self(this);
    // The callback runs only if the dialog closes with a result, so a cancelled choice saves
    // nothing.
    _picker = SelectTrackDialog::buildDialog(dialogContext(this),
                                             [self](const SelectTrackDialog::Result& result) {
                                                 if (!self) return;
                                                 // Adds the tracks in the order of the result,
                                                 // leaving out null ones, and saves once after the
                                                 // last.
                                                 for (const JamTrackPtr& t : result.tracks)
                                                     if (t) self->_setlist->addTrack(t);
                                                 TrackData::instance().saveSetlists();
                                                 self->rebuild();
                                             });
}
