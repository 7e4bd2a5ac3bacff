/*
 * Lets the user drag rows by their handles, through an event filter set on those handles. A left
 * press only notes the row, the first movement makes it a drag, and later movements shift the row
 * on screen with moveRow. The release puts the shown order back and emits reordered. The data is
 * not touched here, so the owner has to apply the move and call setRows.
 */
#include "UI/pages/jamTracks/ReorderableRows.h"

#include <QMouseEvent>
#include <algorithm>

#include "UI/pages/jamTracks/JamListRow.h"
#include "utilities/ListReorder.h"

ReorderableRows::ReorderableRows(QWidget* parent) : RowList(parent) {
    setObjectName(QStringLiteral("ReorderableRows"));
}

void ReorderableRows::setRows(const QList<JamListRow*>& rows) {
    // Ends a drag in progress, since its indices count in the rows that are about to be replaced.
    _drag = Drag();
    _pressedOn = nullptr;
    RowList::setRows(QList<QWidget*>(rows.begin(), rows.end()));
    for (JamListRow* r : rows)
        if (QWidget* h = r->handle()) h->installEventFilter(this);
}

QList<JamListRow*> ReorderableRows::rows() const {
    QList<JamListRow*> out;
    for (int i = 0; i < rowCount(); ++i) out << jamRow(i);
    return out;
}

// To be called after setRows and after any general ordering of the focus, which would otherwise
// undo these links. Trailing widgets that do not take the Tab focus are left out.
void ReorderableRows::chainTrailingAfterRows() {
    for (JamListRow* r : rows())
        if (QWidget* t = r->trailing(); t && (t->focusPolicy() & Qt::TabFocus))
            QWidget::setTabOrder(r, t);
}

JamListRow* ReorderableRows::jamRow(int index) const {
    return static_cast<JamListRow*>(row(index));
}

int ReorderableRows::indexOfHandle(const QWidget* handle) const {
    for (int i = 0; i < rowCount(); ++i)
        if (jamRow(i)->handle() == handle) return i;
    return -1;
}

bool ReorderableRows::eventFilter(QObject* watched, QEvent* event) {
    auto* handle = qobject_cast<QWidget*>(watched);
    const int index = handle ? indexOfHandle(handle) : -1;
    if (index < 0) return RowList::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            _pressedOn = jamRow(index);
            _pressedFrom = index;
            // Consumed, so that the press goes neither to the handle nor to the row behind it.
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!_pressedOn || !(e->buttons() & Qt::LeftButton)) return false;
            if (!_drag.row) {
                // The drag starts at the first movement.
                _drag.row = _pressedOn;
                _drag.from = _pressedFrom;
                _drag.at = _pressedFrom;
                _drag.row->setDragging(true);
                _drag.row->raise();
            }
            dragTo(e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!_pressedOn) return false;
            _pressedOn = nullptr;
            finishDrag();
            return true;
        default:
            return RowList::eventFilter(watched, event);
    }
}

void ReorderableRows::dragTo(const QPoint& global) {
    JamListRow* row = _drag.row;
    if (!row || rowCount() == 0) return;
    const int rowHeight = std::max(1, row->height());
    // The place under the pointer, as if the rows were all of the dragged row's height.
    const int y = content()->mapFromGlobal(global).y();
    // With rows 56 high, a pointer at y = 130 gives 130 / 56 = 2, the third row. Positions above
    // the first row or below the last are clamped to the ends.
    const int at = std::clamp(y / rowHeight, 0, rowCount() - 1);
    if (at == _drag.at) return;
    moveRow(_drag.at, at);
    _drag.at = at;
    ensureWidgetVisible(row, 0, rowHeight / 2);
}

void ReorderableRows::finishDrag() {
    if (!_drag.row) return;
    // Copied and cleared first: the signal below may make the owner call setRows while this method
    // is still running.
    const Drag drag = _drag;
    _drag = Drag();
    drag.row->setDragging(false);
    if (drag.at == drag.from) return;
    // Back to the order of the data: the owner moves it and sets the rows anew.
    moveRow(drag.at, drag.from);
    Q_EMIT reordered(drag.from, list_reorder::dropIndex(drag.from, drag.at));
}
