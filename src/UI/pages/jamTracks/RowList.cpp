#include "UI/pages/jamTracks/RowList.h"

#include <QVBoxLayout>
#include <algorithm>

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
    for (QWidget* r : std::as_const(_rows)) {
        _column->removeWidget(r);
        r->hide();
        r->deleteLater();
    }
    _rows.clear();
    for (QWidget* r : rows) addRow(r);
}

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
