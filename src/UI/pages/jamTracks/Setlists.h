#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "audio/models/Setlist.h"

class JamListRow;
class QLabel;

class ReorderableRows;
class RoundActionButton;

// The "Setlists" page of the Jam Tracks tab: "All Tracks" and the user's setlists, which
// the user reorders, creates, renames and deletes here. Opening one is the owner's: the
// page calls back with the chosen setlist (or for "All Tracks").
class Setlists : public QWidget {
    Q_OBJECT
public:
    using SetlistChosen = std::function<void(const SetlistPtr& setlist)>;
    enum MenuAction { Rename = 1, Delete = 2 };

    Setlists(SetlistChosen onSetlistChosen, std::function<void()> onAllTracks,
             QWidget* parent = nullptr);

    // Shows the library as it is now (track counts, setlists).
    void rebuild();

    void createSetlist();
    void menuActions(int action, const SetlistPtr& setlist);
    void renameSetlist(const SetlistPtr& setlist);
    void deleteSetlist(const SetlistPtr& setlist);
    // i: the setlist's position; j: the list's drop index (counted before the move).
    void reorder(int i, int j);

    // ---- for tests and the screens around it
    QLabel* emptyText() const { return _empty; }
    JamListRow* allTracksRow() const { return _allTracks; }
    ReorderableRows* list() const { return _list; }
    RoundActionButton* addButton() const { return _add; }
    QMenu* openMenu() const { return _menu; }
    QPoint lastPointerDown() const { return _pointerDown; }

private:
    JamListRow* makeRow(const SetlistPtr& setlist);
    // At global (where the finger went down), or below anchor (the row's menu button).
    void showMenu(const SetlistPtr& setlist, const QPoint& global, const QWidget* anchor = nullptr);

    SetlistChosen _onSetlistChosen;
    std::function<void()> _onAllTracks;
    QLabel* _empty;
    QWidget* _content;
    JamListRow* _allTracks;
    ReorderableRows* _list;
    RoundActionButton* _add;
    QPointer<QMenu> _menu;
    QPoint _pointerDown;
};
