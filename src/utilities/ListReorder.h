#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The one place that works out where a dragged list entry lands. A drop index is
// counted in the list before the move: an entry dropped just below its next neighbour
// has the drop index from + 2, and the list's end is the entry count.
namespace list_reorder {

// The position the entry taken out of from ends at.
constexpr int destination(int from, int dropIndex) {
    return from < dropIndex ? dropIndex - 1 : dropIndex;
}

// The drop index of an entry taken out of from and shown at position to.
constexpr int dropIndex(int from, int to) {
    return to > from ? to + 1 : to;
}

// Where the entry at index stands after the entry at from moved to position to.
constexpr int follow(int index, int from, int to) {
    if (index == from) return to;
    if (from < index && to >= index) return index - 1;
    if (from > index && to <= index) return index + 1;
    return index;
}

// Moves items[from] for a drop index; false (nothing moved) when either is out of range.
template <class T>
bool move(std::vector<T>& items, int from, int dropIndex) {
    const int n = int(items.size());
    if (from < 0 || from >= n || dropIndex < 0 || dropIndex > n) return false;
    T moved = std::move(items[std::size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + destination(from, dropIndex), std::move(moved));
    return true;
}

}  // namespace list_reorder
