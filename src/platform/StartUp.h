#pragma once

#include <functional>

// The start-up steps before the window: the preference store starts loading and is
// given at most 4 s, then the preset library loads (converting an old file); then runs
// once both are done, on the event loop. While the data folder does not answer
// (DataFolderGate closed), nothing is read and the window is made at once; the stores
// read their files once the folder's lock is held.
class StartUp {
public:
    // Removes the temporary files that killed writes left in the data folder, then
    // starts reading both stores' files on workers, before the rest of start-up's
    // set-up; loadStores() then waits for them as before.
    static void beginLoading();
    static void loadStores(std::function<void()> then);
};
