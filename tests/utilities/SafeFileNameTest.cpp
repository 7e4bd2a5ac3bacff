#include <gtest/gtest.h>

#include "utilities/SafeFileName.h"

namespace {

// Every suggested file name goes through this one rule: whatever the user called a
// preset, the name stays in the chosen folder, is not hidden and is never empty.
TEST(SafeFileNameTest, ANameNeverLeavesItsFolderHidesOrIsEmpty) {
    const struct {
        const char* name;
        QString input;
        QString file;
    } rows[] = {
        {"plain", "Lead", "Lead.x"},
        {"non-ASCII kept", "Ünïcødé 🎸 ♪", "Ünïcødé 🎸 ♪.x"},
        {"separators", "Rock/Live\\2", "Rock_Live_2.x"},
        {"climbing out", "../../etc/passwd", "_.._etc_passwd.x"},
        {"absolute path", "/etc/passwd", "_etc_passwd.x"},
        {"characters desktops refuse", "AC/DC: Back in Black?*<>|\"",
         "AC_DC_ Back in Black______.x"},
        {"control characters", QString("a") + QChar(0) + "b\tc" + QChar(0x7F) + QChar(0x85) + "d",
         "a_b_c__d.x"},
        {"blanks around", "  Lead \n", "Lead.x"},
        {"hidden", ".hidden", "hidden.x"},
        {"dots and blanks before", ". . .hidden", "hidden.x"},
        {"dot inside kept", "Mix. 2", "Mix. 2.x"},
        {"dot", ".", "fallback.x"},
        {"two dots", "..", "fallback.x"},
        {"blanks only", "  ...  ", "fallback.x"},
        {"empty", "", "fallback.x"},
        {"extension given again", "Lead.x", "Lead.x.x"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(safeFileName(row.input, "fallback", ".x"), row.file) << row.name;
}

TEST(SafeFileNameTest, ALongNameIsCutWithoutSplittingACharacter) {
    EXPECT_EQ(safeFileName(QString(300, 'x'), "f", ".x"), QString(maxSafeNameLength, 'x') + ".x");
    // 99 units, then a character of two: the cut comes before it, not in its middle.
    const QString name = QString(maxSafeNameLength - 1, 'x') + QString("🎸🎸");
    EXPECT_EQ(safeFileName(name, "f", ".x"), QString(maxSafeNameLength - 1, 'x') + ".x");
    // Blanks the cut leaves at the end go too.
    EXPECT_EQ(safeFileName(QString(maxSafeNameLength - 1, 'x') + "  y", "f", ".x"),
              QString(maxSafeNameLength - 1, 'x') + ".x");
}

}  // namespace
