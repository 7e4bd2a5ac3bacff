/*
 * Feeds typed text to the number parser and expects either a finite value or nothing, whatever the
 * system locale is.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "UI/utils/NumberInput.h"

namespace {

TEST(NumberInput, ReadsFiniteNumbersInTheCLocale) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"42", 42.0},
        {"-12.5", -12.5},
        {"  7.25 ", 7.25},
        {"1e3", 1000.0},
        {"0.00", 0.0},
        {"+3", 3.0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},    // a decimal comma is not C locale
        {"1,000", std::nullopt},  // nor is a thousands separator
        {"12abc", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e999", std::nullopt},
    };
    // The optional keeps zero and failure apart: "0.00" must give 0.0, while "1e999", which
    // overflows a double, must give no value.
    for (const auto& c : cases)
        EXPECT_EQ(parseNumberInput(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(NumberInput, IgnoresTheSystemLocale) {
    // A default-constructed QLocale takes the current default, which is put back at the end
    // because it applies to the whole process.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(parseNumberInput("2.5"), 2.5);
    EXPECT_EQ(parseNumberInput("2,5"), std::nullopt);
    QLocale::setDefault(before);
}

}  // namespace
