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
    int rowCount() const { return int(_rows.size()); }
    QWidget* row(int index) const { return _rows.value(index); }
    // Free space below the last row.
    void setBottomSpace(int pixels);
    // How many rows are shown.
    int visibleRowCount() const;

private:
    QWidget* _content;
    QVBoxLayout* _column;
    QWidget* _bottom;
    QList<QWidget*> _rows;
};
