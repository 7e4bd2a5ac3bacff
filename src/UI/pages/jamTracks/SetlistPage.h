#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "UI/pages/jamTracks/SelectTrackDialog.h"
#include "UI/widgets/common/OrderedSelection.h"
#include "audio/models/Setlist.h"

class JamListRow;
class QLabel;

class ReorderableRows;
class RoundActionButton;

// What the setlist route of the Jam Tracks tab shows: the setlist and whether it is
// read-only ("All Tracks").
struct SetlistArguments {
    SetlistPtr setlist;
    bool readOnly = false;
};

// The tracks of one setlist, in order. A tap plays the track in the setlist player. A
// user setlist is also edited here: tracks reordered by their handles, added through
// the track picker, removed one at a time or as a selection (long press). Songs the
// track library lacks are listed below the items and can be removed. Every change
// is saved at once; the player keeps playing the track it played, wherever it moved.
class SetlistPage : public QWidget {
    Q_OBJECT
public:
    enum MenuAction { Remove = 0 };

    SetlistPage(SetlistPtr setlist, bool readOnly, QWidget* parent = nullptr);
    explicit SetlistPage(const SetlistArguments& args, QWidget* parent = nullptr)
        : SetlistPage(args.setlist, args.readOnly, parent) {}

    const SetlistPtr& setlist() const { return _setlist; }
    bool readOnly() const { return _readOnly; }
    bool multiSelect() const { return _selection.active(); }
    // Item indices in the order in which they were selected.
    const QList<int>& selection() const { return _selection.items(); }

    void onTap(int index);
    void toggle(int index);
    void deselectAll();
    // a: the item's position; b: the drop index (both counted before the move).
    void reorder(int a, int b);
    // Ask first, then remove.
    void removeItem(int index);
    void removeSelected();
    void addTracks();
    // The songs of the setlist that the track library lacks: ask first, then forget the
    // one at position k of Setlist::missingSongs(), or all of them.
    void removeMissing(int k);
    void removeAllMissing();

    // ---- for tests
    QLabel* emptyText() const { return _empty; }
    ReorderableRows* list() const { return _list; }
    RoundActionButton* actionButton() const { return _action; }
    QMenu* openMenu() const { return _menu; }
    SelectTrackDialog* picker() const { return _picker; }

private:
    void rebuild();
    JamListRow* makeRow(int index);
    // Below the items: how many songs are missing, and a row for each.
    void appendMissingRows(QList<JamListRow*>& rows);
    void confirmThenChange(const QString& question, std::function<bool()> change);
    bool playsThisSetlist() const;
    // The index of the item in play, when the player plays this setlist.
    std::optional<int> playedItem() const;
    // Removes the items (indices of the list as shown) and keeps the player on the item
    // it played, or clears it when that item went.
    void removeIndices(QList<int> indices);

    SetlistPtr _setlist;
    bool _readOnly;
    OrderedSelection _selection;
    QLabel* _empty;
    ReorderableRows* _list;
    RoundActionButton* _action = nullptr;
    QPointer<QMenu> _menu;
    QPointer<SelectTrackDialog> _picker;
};
