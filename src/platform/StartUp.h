#pragma once

#include <functional>

// The start-up steps before the window: the preference store starts loading and is
// given at most 4 s, then the preset library loads (converting an old file); then runs
// once both are done, on the event loop.
class StartUp {
public:
    static void loadStores(std::function<void()> then);
};
