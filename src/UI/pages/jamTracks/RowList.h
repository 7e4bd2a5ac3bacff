#pragma once

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

// The scrolling column of rows of the jam-track lists, scrolled by dragging with the
// mouse too. A hidden row takes no space.
class RowList : public QScrollArea {
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);

    // Deletes every row.
    void clearRows();
    // Takes row as a child, at the end.
    void addRow(QWidget* row);
    // Takes row as a child, at index (0 to rowCount()).
    void insertRow(int index, QWidget* row);
    // Takes the row out and deletes it later (it may be the one being tapped).
    void removeRow(int index);
    // Takes the rows in place of the earlier ones, which are deleted on a later turn:
    // one of them may be the row whose tap asked for the new ones. The focus on an
    // earlier row goes to the new row in its place.
    void setRows(const QList<QWidget*>& rows);
    int rowCount() const { return int(_rows.size()); }
    QWidget* row(int index) const { return _rows.value(index); }
    // Free space below the last row.
    void setBottomSpace(int pixels);
    // How many rows are shown.
    int visibleRowCount() const;

protected:
    // Shows the row at from at position to instead.
    void moveRow(int from, int to);
    QWidget* content() const { return _content; }

private:
    QWidget* _content;
    QVBoxLayout* _column;
    QWidget* _bottom;
    QList<QWidget*> _rows;
};
