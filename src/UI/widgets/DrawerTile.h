#pragma once

#include <QAbstractButton>

// One tab entry of the side drawer: a row with icon and label while the drawer is wide,
// an icon button while it is narrow. The current tab is highlighted.
class DrawerTile : public QAbstractButton {
    Q_OBJECT
public:
    DrawerTile(int tileIndex, QWidget* parent = nullptr);

    int tileIndex() const { return _index; }
    void setCurrentPage(int pageIndex);
    bool isCurrent() const { return _current; }
    void setContentExpanded(bool expanded);
    bool contentExpanded() const { return _expanded; }

    static constexpr int rowHeight = 52;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int _index;
    bool _current = false;
    bool _expanded = false;
};
