#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <functional>
#include <vector>

#include "platform/FontConfigWarmUp.h"

// Start-up calls start() once at the top of main and wait() before the theme, but a
// test program, a second window or a quit during loading may call them in any order:
// none of them may hang, end the program on a thread left joinable, or start a second
// read.
TEST(FontConfigWarmUp, AnyOrderOfStartAndWaitReturns) {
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
