/*
 * Pins the pixel limits at which the two layout functions change their answer, using sizes on a
 * limit and one pixel past it.
 */
#include <gtest/gtest.h>

#include "UI/theme/LayoutMode.h"

namespace {

struct LayoutCase {
    const char* name;
    QSize size;
    LayoutMode expected;
};

TEST(LayoutMode, SideDrawerOnlyWhenAtMost650HighAndAtLeast500Wide) {
    const LayoutCase cases[] = {
        {"exactly at both limits", {500, 650}, LayoutMode::drawer},
        {"one pixel too narrow", {499, 650}, LayoutMode::navBar},
        {"one pixel too high", {500, 651}, LayoutMode::navBar},
        {"too high at any width", {2000, 651}, LayoutMode::navBar},
        {"landscape laptop", {900, 600}, LayoutMode::drawer},
        {"tall window", {900, 700}, LayoutMode::navBar},
        {"narrow short window", {400, 600}, LayoutMode::navBar},
        {"empty window", {0, 0}, LayoutMode::navBar},
    };
    // Both conditions must hold: 500 by 650 meets each limit exactly and gets the drawer, while
    // 499 by 650 fails on width alone.
    for (const auto& c : cases) EXPECT_EQ(getLayoutMode(c.size), c.expected) << c.name;
}

TEST(LayoutMode, EditorScrollsUpTo580High) {
    EXPECT_EQ(getEditorLayoutMode({800, 580}), EditorLayoutMode::scroll);
    EXPECT_EQ(getEditorLayoutMode({800, 581}), EditorLayoutMode::expand);
    // A narrow window scrolls like the 800 wide one above.
    EXPECT_EQ(getEditorLayoutMode({100, 100}), EditorLayoutMode::scroll);
}

}  // namespace
