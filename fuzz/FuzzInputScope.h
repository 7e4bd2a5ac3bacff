#pragma once

#include <functional>
#include <utility>

#include "utilities/DebugPrint.h"

// One fuzz input, quiet, and leaving the heap as it found it: what the input printed
// (and, through atEnd, what else it left on record) is let go when the input ends, not
// when the next one begins. libFuzzer takes an input that ends holding more memory than
// it began with for a possible leak: it runs the input again and scans the whole heap,
// which in a target with a whole program's world costs many times the input itself.
class FuzzInputScope {
public:
    explicit FuzzInputScope(std::function<void()> atEnd = {}) : _atEnd(std::move(atEnd)) {
        DebugConsole::setEchoToStderr(false);
        DebugConsole::instance().clear();
        if (_atEnd) _atEnd();
    }
    ~FuzzInputScope() {
        DebugConsole::instance().clear();
        if (_atEnd) _atEnd();
    }
    FuzzInputScope(const FuzzInputScope&) = delete;
    FuzzInputScope& operator=(const FuzzInputScope&) = delete;

private:
    std::function<void()> _atEnd;
};
