/*
 * Drives an AppDrawer on its own, without the main screen, through widening, narrowing, dragging
 * and page switching. The drawer's callback appends the picked page to `switched`, so a test tells
 * a tap from a drag by whether that list grew. Animations are stepped through world.clock to just
 * before and just after AppDrawer::animationMs. The expanded state is also kept in the global
 * ViewStateBucket, from which a later drawer can take it up.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>
#include <memory>
#include <vector>

#include "UI/shell/ShellWorld.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/AppDrawer.h"
#include "UI/widgets/BottomDrawer.h"
#include "UI/widgets/DrawerTile.h"
#include "UI/widgets/NuxAppBar.h"

namespace {

using namespace widget_events;

class AppDrawerTest : public ShellTest {
protected:
    // The callback holds the fixture's `this`, which outlives the drawer because the tests keep it
    // as a local. The resize hands the drawer's own width back unchanged and sets only the height,
    // so the narrow or wide start remains its choice.
    std::unique_ptr<AppDrawer> makeDrawer(int page = 0) {
        auto d = std::make_unique<AppDrawer>([this](int i) { switched.push_back(i); }, page);
        d->resize(d->width(), 600);
        d->show();
        return d;
    }
    // A horizontal drag that starts on a tile.
    static void dragTile(AppDrawer& d, double dx) {
        DrawerTile* t = d.tile(1);
        const QPointF start(20, t->height() / 2.0);
        // The events go to the tile and not to the drawer, and a single move carries the whole
        // distance. With dx = -6 the pointer ends at x = 14, still on the tile, so only the
        // distance can keep the release from being a tap.
        press(t, start);
        move(t, start + QPointF(dx, 0));
        release(t, start + QPointF(dx, 0));
    }
    std::vector<int> switched;
};

TEST_F(AppDrawerTest, WidensIn200MsWithTheVolumeHandleAtOnceAndTheLabelsAfterwards) {
    auto d = makeDrawer();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->width(), AppDrawer::collapsedWidth);
    EXPECT_FALSE(d->volumeDrawer()->isVisible());
    EXPECT_FALSE(d->appBar()->isExpanded());

    d->appBar()->expandButton()->click();
    EXPECT_TRUE(d->isExpanded());
    EXPECT_TRUE(d->volumeDrawer()->isVisible()) << "the handle shows at once";
    EXPECT_FALSE(d->contentExpanded());
    EXPECT_FALSE(d->tile(0)->contentExpanded());
    // Stops 20 ms short of the end; the next 40 ms go 20 ms past it.
    world.clock.advance(AppDrawer::animationMs - 20);
    EXPECT_FALSE(d->contentExpanded()) << "labels wait for the widening";
    EXPECT_GT(d->width(), AppDrawer::collapsedWidth);
    world.clock.advance(40);
    EXPECT_EQ(d->width(), AppDrawer::expandedWidth);
    EXPECT_TRUE(d->contentExpanded());
    EXPECT_TRUE(d->tile(0)->contentExpanded());
    EXPECT_TRUE(d->appBar()->isExpanded());
    EXPECT_TRUE(ViewStateBucket::global().readBool("expandedState"));

    // Collapsing hides the labels before narrowing.
    d->appBar()->expandButton()->click();
    EXPECT_FALSE(d->contentExpanded());
    EXPECT_FALSE(d->volumeDrawer()->isVisible());
    // The clock has not moved since the click, so the full width shows that the labels went first.
    EXPECT_EQ(d->width(), AppDrawer::expandedWidth);
    world.clock.advance(AppDrawer::animationMs + 20);
    EXPECT_EQ(d->width(), AppDrawer::collapsedWidth);
    // Asked with true as the fallback, so false can only come from a stored value.
    EXPECT_FALSE(ViewStateBucket::global().readBool("expandedState", true));
}

TEST_F(AppDrawerTest, ADrawerBuiltAnewKeepsItsWidthButNotItsVolumeDrawer) {
    {
        // Destroyed at the end of this block, so the next drawer can know about it only through
        // state kept elsewhere.
        auto d = makeDrawer();
        d->onExpandChange(true);
        world.clock.advance(AppDrawer::animationMs + 20);
        d->volumeDrawer()->setOpen(true);
        Q_EMIT d->volumeDrawer()->toggleRequested(true);
        // Makes sure there is an open state to lose; otherwise the last check could pass for a
        // volume drawer that never opened.
        ASSERT_TRUE(d->volumeDrawerOpen());
    }
    auto again = makeDrawer();
    // No time is advanced for the new drawer: it must start wide with its labels, without an
    // animation.
    EXPECT_TRUE(again->isExpanded());
    EXPECT_TRUE(again->contentExpanded());
    EXPECT_EQ(again->width(), AppDrawer::expandedWidth);
    EXPECT_FALSE(again->volumeDrawerOpen());
}

TEST_F(AppDrawerTest, HorizontalDragsOfMoreThanFivePixelsWidenOrNarrowIt) {
    auto d = makeDrawer();
    dragTile(*d, 4);
    EXPECT_FALSE(d->isExpanded()) << "4 pixels do nothing";
    EXPECT_EQ(switched, std::vector<int>{1}) << "and stay a tap of the tile";

    // Drops the tap recorded by the 4 pixel drag, so that an empty list below speaks for the 6
    // pixel one alone.
    switched.clear();
    dragTile(*d, 6);
    EXPECT_TRUE(d->isExpanded());
    EXPECT_TRUE(switched.empty()) << "a drag is no tap";
    world.clock.advance(AppDrawer::animationMs + 20);

    dragTile(*d, -6);
    EXPECT_FALSE(d->isExpanded());
}

TEST_F(AppDrawerTest, TilesSwitchPagesAndMarkTheCurrentOne) {
    auto d = makeDrawer(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->tile(i)->isCurrent(), i == 3);
    d->tile(0)->click();
    EXPECT_EQ(switched, std::vector<int>{0});
    // The test's callback only records the page, so the index is handed back to the drawer here.
    d->setCurrentIndex(0);
    EXPECT_TRUE(d->tile(0)->isCurrent());
    EXPECT_FALSE(d->tile(3)->isCurrent());
}

// The narrow drawer's icons: the current tab in the scheme's primary blue, the others in
// its secondary white (grey would read as disabled).
TEST_F(AppDrawerTest, NarrowTilesShowTheCurrentTabBlueAndTheOthersWhite) {
    auto d = makeDrawer(2);
    // With labels showing, their text would be among the pixels searched below.
    ASSERT_FALSE(d->tile(0)->contentExpanded());
    // The colour the icon is drawn in: its most saturated, else its brightest pixel.
    auto iconColour = [](DrawerTile* t) {
        const QImage img = t->grab().toImage();
        QColor best(0, 0, 0);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Saturation decides and brightness breaks ties. On a tile of greys only, all of
                // saturation 0, a blended edge of 128 loses to white at 255, while one coloured
                // pixel beats every grey.
                if (c.hsvSaturation() > best.hsvSaturation() ||
                    (c.hsvSaturation() == best.hsvSaturation() && c.value() > best.value()))
                    best = c;
            }
        return best.name();
    };
    EXPECT_EQ(iconColour(d->tile(2)), AppColors::blue.name());
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(iconColour(d->tile(i)), AppColors::white.name()) << i;
}

}  // namespace
