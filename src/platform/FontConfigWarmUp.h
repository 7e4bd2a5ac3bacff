#pragma once

// The system's font configuration is read once per process, the first time a text is
// measured or an icon font is made: its XML files parsed and its caches mapped, several
// milliseconds that every program showing text pays before its first frame. Started once
// the application object is made, that read runs on a worker beside the stores and the
// making of the window, up to its first measured text.
//
// Qt's font database reads the configuration through FcInit; this file defines FcInit
// too, so that call waits for the worker's read instead of starting a second one beside
// it. Our own ways to fontconfig that pass by the font database (an icon font made from
// its file's bytes) call wait() first.
//
// Where the system has no font configuration library, both calls do nothing.
namespace FontConfigWarmUp {

// Starts the read on a worker; a second call does nothing.
void start();
// Returns once the read started by start() has ended, at once when none was started.
// Any thread may call it, several at once.
void wait();

}  // namespace FontConfigWarmUp
