/*
 * Checks a list of chosen indexes that remembers the order of choosing, and how it takes over the
 * back action. toggle answers whether anything is still chosen afterwards, while clear answers
 * whether there was something to drop. Once guardBack is set on a page, a back request while
 * choosing is spent on ending the choice, and the next one lets the page go.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/OrderedSelection.h"

namespace {

TEST(OrderedSelection, KeepsTheOrderOfChoosingAndIsOnWhileAnythingIsChosen) {
    OrderedSelection s;
    EXPECT_FALSE(s.active());
    EXPECT_TRUE(s.toggle(3));
    EXPECT_TRUE(s.toggle(0));
    EXPECT_TRUE(s.toggle(5));
    EXPECT_EQ(s.items(), (QList<int>{3, 0, 5})) << "the order of choosing, not of the list";
    EXPECT_TRUE(s.toggle(0)) << "taking one out leaves the others chosen";
    EXPECT_EQ(s.items(), (QList<int>{3, 5}));
    EXPECT_TRUE(s.toggle(0));
    EXPECT_EQ(s.items(), (QList<int>{3, 5, 0})) << "chosen again: at the end";
    // Drops the indexes from 4 up, here the 5, and leaves the rest in their order.
    s.keepBelow(4);
    EXPECT_EQ(s.items(), (QList<int>{3, 0}));
    EXPECT_TRUE(s.toggle(3));
    EXPECT_FALSE(s.toggle(0)) << "the last one out ends the choosing";
    EXPECT_FALSE(s.clear()) << "nothing was chosen";
    s.toggle(2);
    EXPECT_TRUE(s.clear());
    EXPECT_FALSE(s.active());
}

TEST(OrderedSelection, BackWhileChoosingEndsTheChoiceAndThePageStays) {
    auto page = std::make_unique<QWidget>();
    OrderedSelection s;
    int ended = 0;
    s.guardBack(page.get(), [&ended] { ++ended; });
    std::vector<bool> answers;
    auto back = [&] {
        NestedWillPopScope::maybePop(page.get(), [&answers](bool may) { answers.push_back(may); });
    };
    s.toggle(1);
    back();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(s.active());
    EXPECT_EQ(ended, 1);
    back();
    EXPECT_EQ(answers, (std::vector<bool>{false, true})) << "nothing chosen: the page goes";
    EXPECT_EQ(ended, 1);
}

}  // namespace
