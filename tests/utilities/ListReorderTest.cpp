/*
 * Checks the index arithmetic for moving one entry of a list. A drop index names a gap in the list
 * before the move, while a landing place is the entry's index afterwards. destination and
 * dropIndex convert between the two, move applies a drop to a vector, and follow tells where a
 * given index ends up after a move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/ListReorder.h"

namespace {

struct MoveCase {
    const char* name;
    int from;
    int dropIndex;
    int landsAt;
    std::vector<std::string> after;
};

// A list of four: a, b, c, d. Drop indices count the list before the move.
const MoveCase moveCases[] = {
    {"dropped on its own place", 1, 1, 1, {"a", "b", "c", "d"}},
    {"dropped just below itself", 1, 2, 1, {"a", "b", "c", "d"}},
    {"first below the third", 0, 3, 2, {"b", "c", "a", "d"}},
    {"first to the end", 0, 4, 3, {"b", "c", "d", "a"}},
    {"last to the top", 3, 0, 0, {"d", "a", "b", "c"}},
    {"third up by one", 2, 1, 1, {"a", "c", "b", "d"}},
    {"second down by one", 1, 3, 2, {"a", "c", "b", "d"}},
};

TEST(ListReorderTest, MovesToTheDropIndexCountedBeforeTheMove) {
    for (const MoveCase& c : moveCases) {
        std::vector<std::string> items{"a", "b", "c", "d"};
        // Taking the entry out shifts those after it by one, so a drop index greater than from
        // loses one: from 0, drop 3 lands at 2. Otherwise the two are equal: from 3, drop 0 lands
        // at 0.
        EXPECT_EQ(list_reorder::destination(c.from, c.dropIndex), c.landsAt) << c.name;
        // True means the indices were valid, not that the order changed: the first two cases leave
        // the list as it was.
        EXPECT_TRUE(list_reorder::move(items, c.from, c.dropIndex)) << c.name;
        EXPECT_EQ(items, c.after) << c.name;
        // The drop index a drag reports for where the row was shown gives the same place.
        EXPECT_EQ(list_reorder::destination(c.from, list_reorder::dropIndex(c.from, c.landsAt)),
                  c.landsAt)
            << c.name;
    }
}

TEST(ListReorderTest, ADragShownOnePlaceLowerReportsTwoBelow) {
    // What the list reports and the owners rely on: one place down is from + 2.
    EXPECT_EQ(list_reorder::dropIndex(0, 1), 2);
    EXPECT_EQ(list_reorder::dropIndex(0, 3), 4);
    EXPECT_EQ(list_reorder::dropIndex(3, 0), 0);
    EXPECT_EQ(list_reorder::dropIndex(2, 2), 2);
}

TEST(ListReorderTest, OutOfRangeMovesNothing) {
    struct Case {
        const char* name;
        int from;
        int dropIndex;
    };
    // With four entries, from runs from 0 to 3 but a drop index from 0 to 4, since 4 is the gap
    // after the last entry.
    const Case cases[] = {
        {"from below zero", -1, 0},
        {"from past the last", 4, 0},
        {"drop below zero", 0, -1},
        {"drop past the end", 0, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items{"a", "b", "c", "d"};
        EXPECT_FALSE(list_reorder::move(items, c.from, c.dropIndex)) << c.name;
        EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c", "d"})) << c.name;
    }
    std::vector<int> empty;
    EXPECT_FALSE(list_reorder::move(empty, 0, 0));
}

TEST(ListReorderTest, FollowsAnEntryThatDidNotMove) {
    struct Case {
        const char* name;
        // Here to is the landing place, not a drop index: moving 1 to 3 turns indices 2 and 3 into
        // 1 and 2, and leaves 4 alone.
        int index, from, to, after;
    };
    const Case cases[] = {
        {"the moved entry itself", 1, 1, 3, 3},
        {"passed by an entry moving down", 2, 1, 3, 1},
        {"landed on by an entry moving down", 3, 1, 3, 2},
        {"below an entry moving down", 4, 1, 3, 4},
        {"passed by an entry moving up", 1, 3, 0, 2},
        {"landed on by an entry moving up", 0, 3, 0, 1},
        {"above an entry moving up", 0, 3, 1, 0},
        {"an entry left where it was", 2, 2, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list_reorder::follow(c.index, c.from, c.to), c.after) << c.name;
}

}  // namespace
