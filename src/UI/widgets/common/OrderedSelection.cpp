/*
 * Keeps chosen positions in one list, in order of choosing, and lets a page's leave guard empty it
 * before the page may go.
 */
#include "UI/widgets/common/OrderedSelection.h"

#include "UI/widgets/common/PageNavigator.h"

bool OrderedSelection::toggle(int index) {
    // Nothing removed means index was not selected. Toggling 2 twice in 5, 2, 7 gives 5, 7, 2.
    if (_items.removeAll(index) == 0) _items.append(index);
    return active();
}

bool OrderedSelection::clear() {
    const bool was = active();
    _items.clear();
    return was;
}

void OrderedSelection::keepBelow(int count) {
    _items.removeIf([count](int i) { return i >= count; });
}

void OrderedSelection::guardBack(QWidget* page, std::function<void()> onEnded,
                                 NestedWillPopScope::Callback otherwise) {
    // The guard holds this, so the selection must outlive it.
    PageNavigator::addLeaveGuard(
        page, [this, onEnded = std::move(onEnded),
               otherwise = std::move(otherwise)](NestedWillPopScope::Answer answer) {
            if (clear()) {
                if (onEnded) onEnded();
                answer(false);
            } else if (otherwise) {
                otherwise(std::move(answer));
            } else {
                answer(true);
            }
        });
}
