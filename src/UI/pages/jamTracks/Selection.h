#pragma once

#include <QList>

// The multi-select of the jam-track lists: the selection holds indices in the order they
// were selected.
namespace jam_selection {

// Takes index out of the selection when it is there, else adds it at the end. Gives
// whether anything stays selected: multi-select is on exactly while it does.
inline bool toggle(QList<int>& selection, int index) {
    if (selection.removeAll(index) == 0) selection.append(index);
    return !selection.isEmpty();
}

}  // namespace jam_selection
