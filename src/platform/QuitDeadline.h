#pragma once

#include <QtGlobal>

// A quit, from its request (the session's signal, the user's "Yes") to the end of the
// program, takes at most kTotalMs: a write held by a disk that does not answer gets what
// is left of it, and the user is told what could not be written before the window goes.
// Counted on the Scheduler's clock.
class QuitDeadline {
public:
    static constexpr qint64 kTotalMs = 10000;
    // What the process takes to end once the window has gone, on a loaded machine; the
    // rest is the writes' and the window's.
    static constexpr qint64 kEndingMs = 500;
    static constexpr qint64 kForWritesMs = kTotalMs - kEndingMs;
    // The first call of a run starts the count; later ones change nothing.
    static void start();
    static bool started();
    // What is left of kForWritesMs (all of it before start()), never below 0.
    static qint64 remainingMs();
    // Tests: a fresh run.
    static void resetForTests();
};
