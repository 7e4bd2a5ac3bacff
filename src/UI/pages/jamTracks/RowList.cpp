/*
 * Keeps a column of row widgets in a scroll area. The list of rows and the layout hold the rows in
 * the same order, so a method that adds, takes out or moves a row has to change both. A spacer of
 * settable height and a stretch follow the rows, which makes a row's layout index equal to its
 * list index and keeps a short list at the top.
 */
#include "UI/pages/jamTracks/RowList.h"

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "UI/widgets/common/DragScroll.h"

RowList::RowList(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its rows are the stops; the list itself, empty or not, has nothing to press.
    setFocusPolicy(Qt::NoFocus);
    _content = new QWidget(this);
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _bottom = new QWidget(_content);
    _bottom->setFixedHeight(0);
    _column->addWidget(_bottom);
    _column->addStretch(1);
    setWidget(_content);
    viewport()->setAutoFillBackground(false);
    DragScroll::install(this);
}

// Deletes at once, unlike removeRow and setRows, so it must not be called from a signal of one of
// the rows.
void RowList::clearRows() {
    for (QWidget* w : std::as_const(_rows)) delete w;
    _rows.clear();
}

void RowList::addRow(QWidget* row) {
    insertRow(int(_rows.size()), row);
}

void RowList::insertRow(int index, QWidget* row) {
    index = std::clamp(index, 0, int(_rows.size()));
    row->setParent(_content);
    _column->insertWidget(index, row);
    _rows.insert(index, row);
    row->show();
}

void RowList::removeRow(int index) {
    if (index < 0 || index >= int(_rows.size())) return;
    QWidget* r = _rows.takeAt(index);
    _column->removeWidget(r);
    r->hide();
    r->deleteLater();
}

void RowList::setRows(const QList<QWidget*>& rows) {
    const QWidget* focus = QApplication::focusWidget();
    int focused = -1;
    for (int i = 0; i < int(_rows.size()) && focused < 0; ++i)
        if (_rows[i] == focus || _rows[i]->isAncestorOf(focus)) focused = i;
    // Emptied before the new rows are added, so that addRow counts from 0.
    const QList<QWidget*> earlier = std::exchange(_rows, {});
    for (QWidget* r : earlier) _column->removeWidget(r);
    for (QWidget* r : rows) addRow(r);
    // The focused row is made anew too (a tap on it may have asked for that): the focus
    // keeps its place in the list, before the earlier row hides and would hand it on.
    if (focused >= 0 && !_rows.isEmpty()) {
        // If row 4 had the focus and three rows come, min(4, 2) = 2 picks the last one.
        QWidget* r = _rows[std::min(focused, int(_rows.size()) - 1)];
        if (r->focusPolicy() & Qt::TabFocus) r->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* r : earlier) {
        r->hide();
        r->deleteLater();
    }
}

// Both indices count in the list as it stands, and to is where the row ends up. An index out of
// range changes nothing.
void RowList::moveRow(int from, int to) {
    QWidget* r = _rows.value(from);
    if (!r || to < 0 || to >= _rows.size()) return;
    _column->removeWidget(r);
    _column->insertWidget(to, r);
    _rows.move(from, to);
}

void RowList::setBottomSpace(int pixels) {
    _bottom->setFixedHeight(pixels);
}

int RowList::visibleRowCount() const {
    int n = 0;
    for (QWidget* w : _rows)
        if (!w->isHidden()) ++n;
    return n;
}
