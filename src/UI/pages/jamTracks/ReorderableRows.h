#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>

#include "UI/pages/jamTracks/RowList.h"

class JamListRow;

// A row list that the user reorders by dragging a row's handle: the row follows the
// pointer, the others make room, and the drop reports where the row came from and its
// drop index, both counted in the list before the move (so a row dropped below the
// next one reports from + 2). The owner changes its data and sets the rows anew.
class ReorderableRows : public RowList {
    Q_OBJECT
public:
    explicit ReorderableRows(QWidget* parent = nullptr);

    // Takes the rows, replacing (and deleting) the earlier ones. Rows with a handle can
    // be dragged by it.
    void setRows(const QList<JamListRow*>& rows);
    QList<JamListRow*> rows() const;
    // Puts each row's trailing button (its menu) next after the row in the Tab order: the
    // reading order takes a row whole, so the button would come after all the rows.
    void chainTrailingAfterRows();

Q_SIGNALS:
    void reordered(int from, int dropIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    JamListRow* jamRow(int index) const;
    int indexOfHandle(const QWidget* handle) const;
    void dragTo(const QPoint& global);
    void finishDrag();

    struct Drag {
        QPointer<JamListRow> row;
        int from = -1;
        int at = -1;
    };
    Drag _drag;
    QPointer<JamListRow> _pressedOn;
    int _pressedFrom = -1;
};
