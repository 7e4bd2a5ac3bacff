#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <functional>
#include <thread>
#include <vector>

#if TONEWELL_TEST_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "platform/FontConfigWarmUp.h"

// Start-up calls start() once at the top of main, and the first font the window makes
// waits, but a test program, a second window or a quit during loading may call them in
// any order, from any thread: none of them may hang, end the program on a thread still
// running, or start a second read. FcInit, Qt's way in, waits as wait() does.
TEST(FontConfigWarmUp, AnyOrderOfStartAndWaitReturns) {
    FontConfigWarmUp::wait();  // none started
    FontConfigWarmUp::start();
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
    const std::vector<std::vector<std::function<void()>>> orders = {
        {FontConfigWarmUp::wait},
        {FontConfigWarmUp::start, FontConfigWarmUp::wait},
        {FontConfigWarmUp::start, FontConfigWarmUp::start, FontConfigWarmUp::wait},
        {FontConfigWarmUp::wait, FontConfigWarmUp::wait},
        {FontConfigWarmUp::start},
    };
    for (const auto& calls : orders)
        for (const auto& call : calls) call();
    FontConfigWarmUp::wait();
    // Fonts made after the read resolve as usual.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 14);
}
