#include "platform/DataFolderGate.h"

#include <utility>
#include <vector>

namespace {
bool g_open = true;
std::vector<std::function<void()>>& waiting() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

bool DataFolderGate::isOpen() {
    return g_open;
}

void DataFolderGate::close() {
    g_open = false;
}

void DataFolderGate::open() {
    g_open = true;
    // What runs may ask for more; it runs at once, the gate being open.
    std::vector<std::function<void()>> due = std::exchange(waiting(), {});
    for (auto& fn : due)
        if (fn) fn();
}

void DataFolderGate::whenOpen(std::function<void()> fn) {
    if (g_open) {
        if (fn) fn();
        return;
    }
    waiting().push_back(std::move(fn));
}

void DataFolderGate::resetForTests() {
    g_open = true;
    waiting().clear();
}
