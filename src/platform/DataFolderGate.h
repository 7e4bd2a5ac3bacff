#pragma once

#include <functional>

// Whether this run may use the data folder yet. Start-up takes the folder's lock first,
// and nothing reads or writes the folder before it is held; on a disk that does not
// answer, the window comes up without what the files hold, and the stores read them
// (and write what waited) once the lock is taken. Open unless start-up closed it.
// Event loop only.
class DataFolderGate {
public:
    static bool isOpen();
    static void close();
    // Opens the gate and runs what waited for it, in the order it came.
    static void open();
    // Runs fn at once while open, otherwise once open() is called.
    static void whenOpen(std::function<void()> fn);
    // Tests: open, with nothing waiting.
    static void resetForTests();
};
