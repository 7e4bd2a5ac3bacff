#include "platform/FontConfigWarmUp.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

#if TONEWELL_HAVE_FONTCONFIG
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

#include "platform/SpareCoreThread.h"

namespace {

#if TONEWELL_HAVE_FONTCONFIG
using Init = FcBool (*)();
using Substitute = FcBool (*)(FcConfig*, FcPattern*, FcMatchKind);
using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);

// fontconfig's own functions, behind the ones below. FcInit makes the configuration it
// reads current only where no other thread made one first, so a second read is wasted
// time, never a second configuration. Looked up by start() before the worker runs:
// dlsym takes the dynamic loader's lock, which the application object holds while it
// loads its platform plugin.
struct Library {
    Init init = nullptr;
    Substitute substitute = nullptr;
    Match match = nullptr;
};

const Library& library() {
    static const Library lib{reinterpret_cast<Init>(dlsym(RTLD_NEXT, "FcInit")),
                             reinterpret_cast<Substitute>(dlsym(RTLD_NEXT, "FcConfigSubstitute")),
                             reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"))};
    return lib;
}

// One face's asks as Qt makes them, and the library's answers.
struct Answer {
    // Spent once it served its ask (Qt asks once per face and keeps the engine), or
    // when it could not be used.
    enum class State { working, ready, spent };
    State state = State::working;
    FcPattern* asked = nullptr;        // the pattern before substitution
    FcPattern* substituted = nullptr;  // after FcConfigSubstitute
    FcPattern* defaulted = nullptr;    // after FcDefaultSubstitute, what is matched
    FcPattern* match = nullptr;
    FcResult result = FcResultNoMatch;
    // The configuration's application fonts when the answer was made: fonts added since
    // could match better.
    FcFontSet* applicationFonts = nullptr;
    int applicationFontCount = 0;
};

// Calls fn(object, values, bindings) for each of the pattern's objects in its order.
template <typename Fn>
void forEachObject(FcPattern* p, Fn fn) {
    FcPatternIter i;
    FcPatternIterStart(p, &i);
    // The iterator stays on the last object once past it: the end is told by Next.
    for (bool more = FcPatternIterIsValid(p, &i); more; more = FcPatternIterNext(p, &i)) {
        std::vector<FcValue> values;
        std::vector<FcValueBinding> bindings;
        for (int k = 0, n = FcPatternIterValueCount(p, &i); k < n; ++k) {
            FcValue v;
            FcValueBinding b;
            if (FcPatternIterGetValue(p, &i, k, &v, &b) != FcResultMatch) continue;
            values.push_back(v);
            bindings.push_back(b);
        }
        fn(FcPatternIterGetObject(p, &i), values, bindings);
    }
}

using Bindings = std::vector<std::pair<std::string, std::vector<FcValueBinding>>>;

Bindings bindingsOf(FcPattern* p) {
    Bindings all;
    forEachObject(p, [&all](const char* object, const std::vector<FcValue>&,
                            const std::vector<FcValueBinding>& bindings) {
        all.emplace_back(object, bindings);
    });
    return all;
}

// Equal objects, values and bindings: the library's answer for one is its answer for
// the other.
bool samePattern(FcPattern* a, FcPattern* b) {
    return a && b && FcPatternEqual(a, b) && bindingsOf(a) == bindingsOf(b);
}

// Only strong and weak values can be copied through the public interface.
bool copyable(FcPattern* p) {
    for (const auto& [object, bindings] : bindingsOf(p))
        for (FcValueBinding b : bindings)
            if (b != FcValueBindingStrong && b != FcValueBindingWeak) return false;
    return true;
}

// Makes `to` hold what `from` holds, values and bindings in order.
void copyInto(FcPattern* to, FcPattern* from) {
    for (const auto& [object, bindings] : bindingsOf(to)) FcPatternDel(to, object.c_str());
    forEachObject(from, [to](const char* object, const std::vector<FcValue>& values,
                             const std::vector<FcValueBinding>& bindings) {
        for (size_t k = 0; k < values.size(); ++k) {
            if (bindings[k] == FcValueBindingWeak)
                FcPatternAddWeak(to, object, values[k], FcTrue);
            else
                FcPatternAdd(to, object, values[k], FcTrue);
        }
    });
}

bool applicationFontsUnchanged(const Answer& a) {
    FcFontSet* now = FcConfigGetFonts(nullptr, FcSetApplication);
    return now == a.applicationFonts && (now ? now->nfont : 0) == a.applicationFontCount;
}
#endif

struct Read {
    std::mutex mutex;
    std::condition_variable ended;
    std::condition_variable answered;
    bool started = false;
    bool done = false;
#if TONEWELL_HAVE_FONTCONFIG
    // Never freed (an answer lets go of its patterns once spent): Qt may ask until the
    // program's very end.
    std::vector<Answer*> answers;
#endif
    std::atomic<int> answeredAhead{0};

    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ended.notify_all();
    }
};

// Never destroyed: a program that ends before its theme (a quit signal while the
// stores load) must not end on a thread still running, nor on a lock gone.
Read& read() {
    static Read* r = new Read();
    return *r;
}

#if TONEWELL_HAVE_FONTCONFIG
// The file the font database gives for the family in that weight, upright and of
// normal width.
std::string fileOf(FcFontSet* fonts, const std::string& family, bool bold) {
    const int wanted = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    std::string best;
    int bestDistance = 1 << 30;
    for (int f = 0; fonts && f < fonts->nfont; ++f) {
        FcPattern* font = fonts->fonts[f];
        FcChar8* name = nullptr;
        FcChar8* file = nullptr;
        int weight = 0, slant = 0, width = FC_WIDTH_NORMAL, index = 0;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch ||
            family != reinterpret_cast<const char*>(name))
            continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (slant != FC_SLANT_ROMAN || width != FC_WIDTH_NORMAL || index != 0) continue;
        const int distance = std::abs(weight - wanted);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = reinterpret_cast<const char*>(file);
        }
    }
    return best;
}

// The pattern Qt makes for a face's render settings: its family, its file and the
// face's index in it, and its size.
FcPattern* askedPattern(const FontConfigWarmUp::Face& face, const std::string& file) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family.c_str()));
    if (!file.empty()) {
        FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
        FcPatternAddInteger(p, FC_INDEX, 0);
    }
    FcPatternAddDouble(p, FC_PIXEL_SIZE, face.pixelSize);
    return p;
}

// Lets go of all the answer's patterns but its match, which it hands over.
FcPattern* spend(Answer& a) {
    a.state = Answer::State::spent;
    for (FcPattern** p : {&a.asked, &a.substituted, &a.defaulted}) {
        if (*p) FcPatternDestroy(*p);
        *p = nullptr;
    }
    return std::exchange(a.match, nullptr);
}

void workOut(Read& r, const std::vector<FontConfigWarmUp::Face>& faces) {
    const Library& lib = library();
    if (!lib.substitute || !lib.match || faces.empty()) return;
    FcFontSet* installed = nullptr;
    for (const FontConfigWarmUp::Face& face : faces) {
        if (face.installed && !installed) {
            FcPattern* all = FcPatternCreate();
            FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT,
                                                    FC_SLANT, FC_WIDTH, nullptr);
            installed = FcFontList(nullptr, all, objects);
            FcObjectSetDestroy(objects);
            FcPatternDestroy(all);
        }
        const std::string file = face.installed ? fileOf(installed, face.family, face.bold) : "";
        if (face.installed && file.empty()) continue;
        auto* a = new Answer();
        a->asked = askedPattern(face, file);
        a->substituted = FcPatternDuplicate(a->asked);
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.answers.push_back(a);
        }
        FcFontSet* appFonts = FcConfigGetFonts(nullptr, FcSetApplication);
        a->applicationFonts = appFonts;
        a->applicationFontCount = appFonts ? appFonts->nfont : 0;
        bool usable =
            lib.substitute(nullptr, a->substituted, FcMatchPattern) && copyable(a->substituted);
        if (usable) {
            a->defaulted = FcPatternDuplicate(a->substituted);
            FcDefaultSubstitute(a->defaulted);
            a->match = lib.match(nullptr, a->defaulted, &a->result);
        }
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (usable)
                a->state = Answer::State::ready;
            else
                (void)spend(*a);  // no match was made
        }
        r.answered.notify_all();
    }
    if (installed) FcFontSetDestroy(installed);
}

// The answer worked out for this pattern, waiting while the worker is on it; none when
// the worker has not reached it (asking the library is then no slower). Called with the
// lock held.
Answer* answerFor(std::unique_lock<std::mutex>& lock, FcPattern* p, FcPattern* Answer::*which) {
    Read& r = read();
    for (Answer* a : r.answers) {
        if (a->state == Answer::State::spent) continue;
        // The asked pattern is there from the start; the later ones once answered.
        if (which != &Answer::asked && a->state != Answer::State::ready) continue;
        if (!samePattern(p, a->*which)) continue;
        r.answered.wait(lock, [a] { return a->state != Answer::State::working; });
        if (a->state != Answer::State::ready || !applicationFontsUnchanged(*a)) return nullptr;
        return a;
    }
    return nullptr;
}

#endif

}  // namespace

void FontConfigWarmUp::start(std::vector<Face> ahead) {
#if TONEWELL_HAVE_FONTCONFIG
    Read& r = read();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.started) return;
        r.started = true;
    }
    const Init init = library().init;
    // On a spare core: beside the application object on the main thread's own core, the
    // read would wait for a turn, and the window's first text waits for the read.
    const bool started = startOnSpareCore([&r, init, ahead = std::move(ahead)] {
        if (init) (void)init();
        r.end();
        FontConfigWarmUp::answerAhead(ahead);
    });
    if (!started) r.end();  // no thread: the first font reads the configuration itself
#else
    (void)ahead;
#endif
}

void FontConfigWarmUp::wait() {
    Read& r = read();
    std::unique_lock<std::mutex> lock(r.mutex);
    r.ended.wait(lock, [&r] { return !r.started || r.done; });
}

void FontConfigWarmUp::answerAhead(const std::vector<Face>& faces) {
#if TONEWELL_HAVE_FONTCONFIG
    workOut(read(), faces);
#else
    (void)faces;
#endif
}

int FontConfigWarmUp::answeredAhead() {
    return read().answeredAhead.load();
}

#if TONEWELL_HAVE_FONTCONFIG
// Qt's font database reads the configuration through FcInit the first time a text is
// measured, wherever in the window's making that is. This definition, found before the
// library's, makes that first use wait for the worker's read instead of starting a second
// one beside it.
extern "C" FcBool FcInit(void) {
    FontConfigWarmUp::wait();
    const Init init = library().init;
    return init ? init() : FcFalse;
}

// Qt substitutes into a face's pattern, then matches it, once per font engine.
extern "C" FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
    if (!config && kind == FcMatchPattern && p) {
        std::unique_lock<std::mutex> lock(read().mutex);
        if (Answer* a = answerFor(lock, p, &Answer::asked)) {
            copyInto(p, a->substituted);
            return FcTrue;
        }
    }
    const Substitute substitute = library().substitute;
    return substitute ? substitute(config, p, kind) : FcFalse;
}

extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    if (!config && p) {
        std::unique_lock<std::mutex> lock(read().mutex);
        if (Answer* a = answerFor(lock, p, &Answer::defaulted)) {
            read().answeredAhead.fetch_add(1);
            if (result) *result = a->result;
            return spend(*a);
        }
    }
    const Match match = library().match;
    return match ? match(config, p, result) : nullptr;
}
#endif
