#pragma once

#include <functional>

// The system's requests to end the program (SIGTERM when the session ends, SIGHUP when
// its terminal goes, SIGINT for Ctrl+C) become a call on the event loop, so the program
// leaves as it does when the user quits: the amplifier let go and every file written.
// A second request while the first is handled ends the program at once. A request the
// event loop cannot take within a moment (busy with a very large library at start) ends
// the program at once when no file is owed anything; otherwise it waits for the event
// loop, which writes what is owed.
class QuitSignals {
public:
    // Once, from the event loop's thread, before the event loop runs.
    static void install(std::function<void()> onQuit);
};
