#include "UI/pages/jamTracks/ReorderableRows.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/DragScroll.h"

ReorderableRows::ReorderableRows(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ReorderableRows"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _column = new QWidget();
    _column->setObjectName(QStringLiteral("RowsColumn"));
    _layout = new QVBoxLayout(_column);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->addStretch(1);
    setWidget(_column);
    viewport()->setAutoFillBackground(false);
    _column->setAutoFillBackground(false);
    DragScroll::install(this);
}

void ReorderableRows::setRows(const QList<JamListRow*>& rows) {
    _drag = Drag();
    _pressedOn = nullptr;
    for (JamListRow* r : std::as_const(_rows)) {
        _layout->removeWidget(r);
        // Deferred: the row may be the one whose tap asked for the new rows.
        r->hide();
        r->deleteLater();
    }
    _rows = rows;
    for (int i = 0; i < _rows.size(); ++i) {
        JamListRow* r = _rows.at(i);
        _layout->insertWidget(i, r);
        if (QWidget* h = r->handle()) h->installEventFilter(this);
        r->show();
    }
}

void ReorderableRows::setBottomSpace(int pixels) {
    _layout->setContentsMargins(0, 0, 0, pixels);
}

bool ReorderableRows::eventFilter(QObject* watched, QEvent* event) {
    auto* handle = qobject_cast<QWidget*>(watched);
    if (!handle) return QScrollArea::eventFilter(watched, event);
    auto row = std::find_if(_rows.begin(), _rows.end(),
                            [handle](JamListRow* r) { return r->handle() == handle; });
    if (row == _rows.end()) return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            _pressedOn = *row;
            _pressedFrom = int(row - _rows.begin());
            _pressGlobal = e->globalPosition().toPoint();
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
                _drag.pressGlobal = _pressGlobal;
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
            return QScrollArea::eventFilter(watched, event);
    }
}

void ReorderableRows::dragTo(const QPoint& global) {
    JamListRow* row = _drag.row;
    if (!row || _rows.isEmpty()) return;
    const int rowHeight = std::max(1, row->height());
    // The place under the pointer, as if the rows were all of the dragged row's height.
    const int y = _column->mapFromGlobal(global).y();
    const int at = std::clamp(y / rowHeight, 0, int(_rows.size()) - 1);
    if (at == _drag.at) return;
    _layout->removeWidget(row);
    _layout->insertWidget(at, row);
    _rows.removeAt(_drag.at);
    _rows.insert(at, row);
    _drag.at = at;
    ensureWidgetVisible(row, 0, rowHeight / 2);
}

void ReorderableRows::finishDrag() {
    if (!_drag.row) return;
    const Drag drag = _drag;
    _drag = Drag();
    drag.row->setDragging(false);
    if (drag.at == drag.from) return;
    // Back to the order of the data: the owner moves it and sets the rows anew.
    _rows.removeAt(drag.at);
    _rows.insert(drag.from, drag.row);
    _layout->removeWidget(drag.row);
    _layout->insertWidget(drag.from, drag.row);
    const int dropIndex = drag.at > drag.from ? drag.at + 1 : drag.at;
    Q_EMIT reordered(drag.from, dropIndex);
}
