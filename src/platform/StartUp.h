#pragma once

#include <functional>

// The start-up steps before the window: the preference store starts loading and is
// given at most 4 s, then the preset library loads (converting an old file); then runs
// once both are done, on the event loop.
class StartUp {
public:
    // Removes the temporary files that killed writes left in the data folder, then
    // starts reading both stores' files on workers, before the rest of start-up's
    // set-up; loadStores() then waits for them as before.
    static void beginLoading();
    static void loadStores(std::function<void()> then);
};
