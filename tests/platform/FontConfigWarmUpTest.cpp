#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <functional>
#include <thread>
#include <vector>

#if TONEWELL_TEST_FONTCONFIG
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QFontMetrics>
#include <string>
#endif

#include "platform/FontConfigWarmUp.h"

// Start-up calls start() once at the top of main, and the first font the window makes
// waits, but a test program, a second window or a quit during loading may call them in
// any order, from any thread: none of them may hang, end the program on a thread still
// running, or start a second read. FcInit, Qt's way in, waits as wait() does.
TEST(FontConfigWarmUp, AnyOrderOfStartAndWaitReturns) {
    FontConfigWarmUp::wait();  // none started
    FontConfigWarmUp::start({{"DejaVu Sans", 14, false, true}});
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([i] {
#if TONEWELL_TEST_FONTCONFIG
            if (i % 2) {
                EXPECT_TRUE(FcInit());
                EXPECT_NE(FcConfigGetCurrent(), nullptr);
                return;
            }
#endif
            FontConfigWarmUp::wait();
        });
    for (std::thread& t : waiters) t.join();
    const std::function<void()> start = [] { FontConfigWarmUp::start(); };
    const std::function<void()> wait = FontConfigWarmUp::wait;
    const std::vector<std::vector<std::function<void()>>> orders = {
        {wait}, {start, wait}, {start, start, wait}, {wait, wait}, {start},
    };
    for (const auto& calls : orders)
        for (const auto& call : calls) call();
    FontConfigWarmUp::wait();
    // Fonts made after the read resolve as usual.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 14);
}

#if TONEWELL_TEST_FONTCONFIG
namespace {

using Substitute = FcBool (*)(FcConfig*, FcPattern*, FcMatchKind);
using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);

// The file fontconfig gives for the family in that weight.
std::string fileFor(const char* family, int weight) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(p, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(p);
    return path;
}

// A pattern as Qt makes it for a font engine's render settings.
FcPattern* enginePattern(const char* family, const std::string& file, double pixelSize,
                         bool weakFamily = false) {
    FcPattern* p = FcPatternCreate();
    FcValue v;
    v.type = FcTypeString;
    v.u.s = reinterpret_cast<const FcChar8*>(family);
    if (weakFamily)
        FcPatternAddWeak(p, FC_FAMILY, v, FcTrue);
    else
        FcPatternAdd(p, FC_FAMILY, v, FcTrue);
    if (!file.empty()) {
        FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
        FcPatternAddInteger(p, FC_INDEX, 0);
    }
    FcPatternAddDouble(p, FC_PIXEL_SIZE, pixelSize);
    return p;
}

}  // namespace

// Qt's asks for a face worked out ahead get the very answer the library gives them, and
// every other ask (another size, the same values bound otherwise) goes to the library.
// Sizes no other test uses, so that Qt makes their engines here.
TEST(FontConfigWarmUp, AnswersWorkedOutAheadAreTheLibrarysOwn) {
    ASSERT_TRUE(FcInit());
    const auto substitute = reinterpret_cast<Substitute>(dlsym(RTLD_NEXT, "FcConfigSubstitute"));
    const auto match = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ASSERT_TRUE(substitute && match);
    const std::string regular = fileFor("DejaVu Sans", FC_WEIGHT_REGULAR);
    const std::string bold = fileFor("DejaVu Sans", FC_WEIGHT_BOLD);
    ASSERT_FALSE(regular.empty());
    FontConfigWarmUp::answerAhead({{"DejaVu Sans", 31, false, true},
                                   {"DejaVu Sans", 33, true, true},
                                   {"Material Icons", 35, false, false}});
    struct Ask {
        const char* what;
        FcPattern* pattern;
        bool ahead;
    };
    const Ask asks[] = {
        {"regular", enginePattern("DejaVu Sans", regular, 31), true},
        {"bold", enginePattern("DejaVu Sans", bold, 33), true},
        {"font from bytes", enginePattern("Material Icons", "", 35), true},
        // Qt keeps the engine it made: an answer serves one ask.
        {"regular again", enginePattern("DejaVu Sans", regular, 31), false},
        {"size not worked out", enginePattern("DejaVu Sans", regular, 37), false},
        {"weak family", enginePattern("DejaVu Sans", regular, 31, true), false},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.what);
        FcPattern* library = FcPatternDuplicate(ask.pattern);
        const int before = FontConfigWarmUp::answeredAhead();
        EXPECT_TRUE(FcConfigSubstitute(nullptr, ask.pattern, FcMatchPattern));
        ASSERT_TRUE(substitute(nullptr, library, FcMatchPattern));
        EXPECT_TRUE(FcPatternEqual(ask.pattern, library));
        FcDefaultSubstitute(ask.pattern);
        FcDefaultSubstitute(library);
        FcResult ours = FcResultNoMatch, theirs = FcResultNoMatch;
        FcPattern* ourMatch = FcFontMatch(nullptr, ask.pattern, &ours);
        FcPattern* theirMatch = match(nullptr, library, &theirs);
        EXPECT_EQ(FontConfigWarmUp::answeredAhead() - before, ask.ahead ? 1 : 0);
        EXPECT_EQ(ours, theirs);
        ASSERT_TRUE(ourMatch && theirMatch);
        EXPECT_TRUE(FcPatternEqual(ourMatch, theirMatch));
        FcPatternDestroy(ourMatch);
        FcPatternDestroy(theirMatch);
        FcPatternDestroy(library);
        FcPatternDestroy(ask.pattern);
    }

    // Qt's own ask for a face worked out ahead is answered from that work. Qt keeps the
    // engines it made, so a repeated run asks for a size of its own.
    static int run = 0;
    const int size = 43 + run++;
    FontConfigWarmUp::answerAhead({{"DejaVu Sans", double(size), false, true}});
    const int before = FontConfigWarmUp::answeredAhead();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    EXPECT_GT(QFontMetrics(font).height(), 0);
    EXPECT_EQ(FontConfigWarmUp::answeredAhead() - before, 1);
}
#endif
