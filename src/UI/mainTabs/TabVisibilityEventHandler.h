#pragma once

#include <functional>

// What a tab page wants to hear when it is shown or hidden. Both callbacks are
// optional; a page fills in the ones it needs.
struct TabVisibilityEventHandler {
    std::function<void()> onSelect;
    std::function<void()> onDeselect;
};
