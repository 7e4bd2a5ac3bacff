#pragma once

#include <string>
#include <vector>

// The system's font configuration is read once per process, the first time a text is
// measured or an icon font is made: its XML files parsed and its caches mapped, several
// milliseconds that every program showing text pays before its first frame. Started at
// the top of main, that read runs on a worker beside the application object, the stores
// and the making of the window, up to its first measured text.
//
// Qt's font database reads the configuration through FcInit; this file defines FcInit
// too, so that call waits for the worker's read instead of starting a second one beside
// it. Our own ways to fontconfig that pass by the font database (an icon font made from
// its file's bytes) call wait() first.
//
// Each font engine Qt makes asks fontconfig for its render settings (substituting the
// configuration's rules into a pattern, then matching it), a few tenths of a millisecond
// each on the main thread. Once the configuration is read, the worker works out those
// answers for the faces start() is told the first screen uses, in the order it uses
// them; this file's FcConfigSubstitute and FcFontMatch hand Qt the answer for a pattern
// the worker has worked out, exactly as the library would give it, and pass every other
// call on to the library.
//
// Where the system has no font configuration library, every call does nothing.
namespace FontConfigWarmUp {

// A face whose render settings the worker works out ahead.
struct Face {
    std::string family;
    double pixelSize = 0;
    bool bold = false;
    // A face of the font database, asked for with its file; a font made from bytes is
    // asked for by its family alone.
    bool installed = true;
};

// Starts the read on a worker, then the render settings of the faces, in that order; a
// second call does nothing.
void start(std::vector<Face> ahead = {});
// Returns once the read started by start() has ended, at once when none was started.
// Any thread may call it, several at once.
void wait();
// Works out the render settings of the faces on the calling thread, each one ready for
// Qt as soon as it is done; start()'s worker calls it once the configuration is read.
void answerAhead(const std::vector<Face>& faces);
// How many of Qt's asks were answered by work done ahead so far, for tests.
int answeredAhead();

}  // namespace FontConfigWarmUp
