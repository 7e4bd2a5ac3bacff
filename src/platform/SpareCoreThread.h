#pragma once

#include <functional>

// Starts run on a detached thread of its own, first placed on another core than the
// caller's where the process may use one. Linux may queue a new thread on the core of
// the thread that made it; while that one keeps busy (the main thread making the
// window), the new one can wait there for several milliseconds with other cores idle.
// Once running, the thread may use every core the caller may.
// False when no thread could be started (run is then not called).
bool startOnSpareCore(std::function<void()> run);
