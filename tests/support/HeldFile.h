#pragma once

#include <future>
#include <memory>

#include "platform/MappedFile.h"

// While it lives, every MappedFile open (the preset library's read) finds the file held by
// another program for writing and waits, on its worker, until release(); the destructor
// releases.
class HeldFile {
public:
    HeldFile() : _future(_release.get_future().share()) {
        MappedFile::setHeldForTests([f = _future] { f.wait(); });
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void release() {
        if (_released) return;
        _released = true;
        // Reads that start from now on open the file at once.
        MappedFile::setHeldForTests({});
        _release.set_value();
    }

private:
    std::promise<void> _release;
    std::shared_future<void> _future;
    bool _released = false;
};
