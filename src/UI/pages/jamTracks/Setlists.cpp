/*
 * Lists "All Tracks" and the user's setlists as rows made from TrackData, and turns taps, long
 * presses, menu picks and drags into callbacks to the owner or changes of that library. A change
 * takes one path: a dialog or a drop gives the input, TrackData is altered, and rebuild() makes
 * the rows anew from it. Rows and menus hold their setlist weakly, while the rename and delete
 * dialogs hold it strongly until they are answered. A dialog may outlast the page, so its callback
 * checks that the page still exists before rebuilding.
 */
#include "UI/pages/jamTracks/Setlists.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/JamMenu.h"
#include "UI/pages/jamTracks/ReorderableRows.h"
#include "UI/pages/jamTracks/RoundActionButton.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/ContextMenu.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/FocusOrder.h"
#include "audio/trackdata/TrackData.h"
#include "utilities/ListReorder.h"
#include "utilities/Wording.h"

namespace {

// Songs the library lacks now are counted apart: they are still the setlist's.
QString trackCount(const Setlist& setlist) {
    // The main count covers items only. With missingCount() at 2, " (2 missing)" is appended; at 0
    // the condition is false and the text stays as it is.
    QString text = counted(setlist.items.size(), "track", "tracks");
    if (const size_t missing = setlist.missingCount())
        text += QStringLiteral(" (%1 missing)").arg(missing);
    return text;
}

const std::vector<JamMenu::Entry>& setlistMenu() {
    // Built on the first call and then shared, so the returned reference stays valid. The ids
    // travel through each QAction's data and come back in menuActions().
    static const std::vector<JamMenu::Entry> entries{
        {Setlists::Rename, QStringLiteral("Rename"), JamGlyphs::rename},
        {Setlists::Delete, QStringLiteral("Delete"), JamGlyphs::bin},
    };
    return entries;
}

// The name dialogs accept only a name no user setlist has yet.
AlertDialogs::InputOptions nameOptions(const QString& confirmButton, const QString& nameTaken) {
    AlertDialogs::InputOptions options;
    options.confirmButton = confirmButton;
    options.confirmColor = AppColors::hint;
    // Captures nothing and looks the name up at each call, so a setlist added after the options
    // were made counts too.
    options.validation = [](const QString& name) {
        return !TrackData::instance().findSetlist(name);
    };
    options.validationErrorMessage = nameTaken;
    return options;
}

}  // namespace

Setlists::Setlists(SetlistChosen onSetlistChosen, std::function<void()> onAllTracks,
                   QWidget* parent)
    : QWidget(parent),
      _onSetlistChosen(std::move(onSetlistChosen)),
      _onAllTracks(std::move(onAllTracks)) {
    setObjectName(QStringLiteral("Setlists"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    _empty = new QLabel(QStringLiteral("Add some tracks first!"), this);
    _empty->setAlignment(Qt::AlignCenter);
    QFont ef = _empty->font();
    ef.setPixelSize(16);
    _empty->setFont(ef);
    stack->addWidget(_empty);

    // Holds everything but the empty text, so rebuild() switches between the two states with one
    // setVisible() on each side.
    _content = new QWidget(this);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _allTracks = new JamListRow(TrackData::instance().allTracks.name, QString(""), _content);
    _allTracks->setObjectName(QStringLiteral("AllTracksRow"));
    _allTracks->setInsets(56, 16);
    // "All Tracks" has no menu here, so a long press would have nothing to open.
    _allTracks->setLongPressEnabled(false);
    auto* arrow = new QLabel();
    arrow->setPixmap(
        MaterialIcons::icon(MaterialIcons::keyboardArrowRight, AppColors::white).pixmap(24, 24));
    // The label covers part of the row. Without this a press on the arrow could end at the label
    // instead of reaching the row as a tap.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    _allTracks->setTrailing(arrow);
    connect(_allTracks, &JamListRow::tapped, this, [this] {
        if (_onAllTracks) _onAllTracks();
    });
    column->addWidget(_allTracks);
    _list = new ReorderableRows(_content);
    _list->setBottomSpace(90);
    connect(_list, &ReorderableRows::reordered, this, &Setlists::reorder);
    column->addWidget(_list, 1);
    stack->addWidget(_content, 1);

    // Sits in no layout, but as a child of the content it is hidden along with it when the library
    // is empty.
    _add = new RoundActionButton(MaterialIcons::add, QStringLiteral("New Setlist"), _content);
    connect(_add, &QToolButton::clicked, this, &Setlists::createSetlist);
    // Must come last: it uses the empty text, the content, the "All Tracks" row and the list made
    // above.
    rebuild();
}

void Setlists::rebuild() {
    TrackData& data = TrackData::instance();
    // Setlists whose songs are all missing (the track file gone) are still the user's.
    const bool empty = data.tracks.empty() && data.setlists.empty();
    _empty->setVisible(empty);
    _content->setVisible(!empty);
    _allTracks->setSubtitle(trackCount(data.allTracks));
    QList<JamListRow*> rows;
    // Rows follow the order of data.setlists, so a row's position is also its index there.
    // reorder() depends on that.
    for (const SetlistPtr& s : data.setlists) rows.append(makeRow(s));
    _list->setRows(rows);
    // Rows made now would join the Tab order after "New Setlist" below them.
    focus_order::arrange(this);
    _list->chainTrailingAfterRows();
}

JamListRow* Setlists::makeRow(const SetlistPtr& setlist) {
    auto* row = new JamListRow(setlist->name, trackCount(*setlist));
    row->addHandle();
    QToolButton* more =
        JamMenu::menuButton(QStringLiteral("SetlistMenuButton"), QStringLiteral("Menu"));
    row->setTrailing(more);
    // A strong pointer in the row's connections would keep a deleted setlist alive as long as the
    // row. With a weak one, lock() gives null once the setlist is gone and the click does nothing.
    std::weak_ptr<Setlist> weak = setlist;
    connect(more, &QToolButton::clicked, this, [this, weak, more] {
        if (auto s = weak.lock()) showMenu(s, QPoint(), more);
    });
    connect(row, &JamListRow::tapped, this, [this, weak] {
        if (auto s = weak.lock(); s && _onSetlistChosen) _onSetlistChosen(s);
    });
    // longPressed brings no position, so the last press point is kept here for the menu to open
    // at.
    connect(row, &JamListRow::pointerDown, this, [this](QPoint global) { _pointerDown = global; });
    connect(row, &JamListRow::longPressed, this, [this, weak] {
        if (auto s = weak.lock()) showMenu(s, _pointerDown);
    });
    return row;
}

void Setlists::showMenu(const SetlistPtr& setlist, const QPoint& global, const QWidget* anchor) {
    // The QPointer turns null when its menu is destroyed, so an old menu is closed only if it
    // still exists.
    if (_menu) _menu->close();
    QMenu* menu = JamMenu::build(this, setlistMenu());
    _menu = menu;
    std::weak_ptr<Setlist> weak = setlist;
    connect(menu, &QMenu::triggered, this, [this, weak](QAction* a) {
        if (auto s = weak.lock()) menuActions(a->data().toInt(), s);
    });
    // The button sits at the right edge: the menu opens leftwards of it, inside the window.
    if (anchor)
        context_menu::popupBelow(menu, anchor);
    else
        menu->popup(global);
}

void Setlists::menuActions(int action, const SetlistPtr& setlist) {
    if (action == Rename) renameSetlist(setlist);
    if (action == Delete) deleteSetlist(setlist);
}

void Setlists::createSetlist() {
    const AlertDialogs::InputOptions options = nameOptions(
        QStringLiteral("Create"), QStringLiteral("A setlist with this name already exists"));
    QPointer<Setlists> self(this);
    AlertDialogs::showInputDialog(
        this, QStringLiteral("Create new setlist"),
        [self](const QString& name) {
            // The setlist is added even when the page has gone meanwhile; only the redraw depends
            // on the page.
            TrackData::instance().addSetlist(name);
            if (self) self->rebuild();
        },
        QStringLiteral("New Setlist"), QStringLiteral("New Setlist"), options);
}

void Setlists::renameSetlist(const SetlistPtr& setlist) {
    const AlertDialogs::InputOptions options =
        nameOptions(QStringLiteral("Rename"), QStringLiteral("Name already taken!"));
    QPointer<Setlists> self(this);
    AlertDialogs::showInputDialog(
        this, QStringLiteral("Enter setlist name:"),
        [self, setlist](const QString& name) {
            // The name is changed in the shared object, so whoever holds the same setlist sees it.
            // saveSetlists() has to follow, as the assignment alone changes memory only.
            setlist->name = name;
            TrackData::instance().saveSetlists();
            if (self) self->rebuild();
        },
        QStringLiteral("Rename"), setlist->name, options);
}

void Setlists::deleteSetlist(const SetlistPtr& setlist) {
    QPointer<Setlists> self(this);
    AlertDialogs::showConfirmDialog(
        this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
        QStringLiteral("Are you sure you want to delete %1?").arg(setlist->name),
        [self, setlist](bool yes) {
            if (!yes) return;
            // The redraw waits for the reply, and runs whatever the status, so the rows show what
            // the library holds afterwards.
            TrackData::instance().removeSetlist(setlist, [self](const Status&) {
                if (self) self->rebuild();
            });
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void Setlists::reorder(int i, int j) {
    // When move() returns false, nothing is saved and the rows stay as they are.
    if (!list_reorder::move(TrackData::instance().setlists, i, j)) return;
    TrackData::instance().saveSetlists();
    rebuild();
}
