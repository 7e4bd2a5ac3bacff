#pragma once

#include <QList>
#include <functional>

#include "UI/widgets/common/NestedWillPopScope.h"

class QWidget;

// A multi-selection of list positions that keeps the order in which they were chosen.
// Choosing several is on exactly while something is selected: there is no separate mode.
class OrderedSelection {
public:
    // Whether several are being chosen: something is selected.
    bool active() const { return !_items.isEmpty(); }
    bool contains(int index) const { return _items.contains(index); }
    int size() const { return int(_items.size()); }
    // The positions in the order they were selected.
    const QList<int>& items() const { return _items; }

    // Takes index out when it is selected, else adds it at the end; gives active().
    bool toggle(int index);
    // Gives whether anything was selected.
    bool clear();
    // Drops the positions from count on (the list became shorter).
    void keepBelow(int count);

    // The page's leave guard: back while choosing ends the choice and the page stays
    // (after onEnded); otherwise the page's own leaving (none: it goes).
    void guardBack(QWidget* page, std::function<void()> onEnded,
                   NestedWillPopScope::Callback otherwise = {});

private:
    QList<int> _items;
};
