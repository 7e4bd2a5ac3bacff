#pragma once

// The system's font configuration is read once per process, the first time a text is
// measured or an icon font is made: its XML files parsed and its caches mapped, several
// milliseconds that every program showing text pays before its first frame. Started at
// the top of main, that read runs on a worker beside the application object and the
// stores, and the theme waits for it only where the first font is made.
//
// Where the system has no font configuration library, both calls do nothing.
namespace FontConfigWarmUp {

// Starts the read on a worker; a second call does nothing.
void start();
// Returns once the read started by start() has ended, at once when none was started.
// Fonts made while the read is still under way would read the configuration a second
// time, beside the worker.
void wait();

}  // namespace FontConfigWarmUp
