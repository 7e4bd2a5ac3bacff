#pragma once

#include "platform/DataFolderGate.h"

// The data folder as on a disk that does not answer at start: closed until open(), and
// open again (with nothing waiting) when this goes, however the test ended.
class ClosedDataFolder {
public:
    ClosedDataFolder() { DataFolderGate::close(); }
    ~ClosedDataFolder() { DataFolderGate::resetForTests(); }
    ClosedDataFolder(const ClosedDataFolder&) = delete;
    ClosedDataFolder& operator=(const ClosedDataFolder&) = delete;
    // The disk answers and the lock is held.
    void open() { DataFolderGate::open(); }
};
