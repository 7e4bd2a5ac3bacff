/*
 * Drives the navigation widgets one at a time, without the main screen around them: the tab tiles
 * and their labels, the bottom bar's gestures, the drawer that opens at the lower edge, and the
 * controller that tells tabs they are shown or left. Synthetic presses, moves and releases go
 * straight to a widget, and the outcome is read from its signals or geometry. The drawer's
 * animation runs on a virtual clock, so its tests must advance the time themselves before they
 * rely on a final height.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/mainTabs/TabVisibilityController.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/BottomDrawer.h"
#include "UI/widgets/TileModel.h"
#include "UI/widgets/common/ThickSlider.h"
#include "support/VirtualScheduler.h"

namespace {

using namespace widget_events;

TEST(TileModelTest, FiveTabsInOrderWithTheBottomBarsOwnJamTracksLabel) {
    QStringList drawer, bar;
    for (const TileModel& t : TileModel::tiles()) {
        drawer << t.label;
        // Looked up by the tile's own index rather than its place in the loop, so a tile with a
        // wrong index shows up as a wrong label.
        bar << TileModel::bottomBarLabel(t.index);
    }
    EXPECT_EQ(drawer, (QStringList{"Editor", "Presets", "Drums", "Jam Tracks", "Settings"}));
    EXPECT_EQ(bar, (QStringList{"Editor", "Presets", "Drums", "JamTracks", "Settings"}));
}

TEST(BottomBarTest, TapSelectsTheItemUnderThePointerAndVerticalDragsReportTheirDirection) {
    BottomBar bar;
    bar.resize(500, BottomBar::barHeight);
    QSignalSpy selected(&bar, &BottomBar::pageSelected);
    QSignalSpy dragged(&bar, &BottomBar::verticalDragged);

    for (int i = 0; i < 5; ++i) {
        const QPointF c = bar.itemRect(i).center();
        press(&bar, c);
        release(&bar, c);
        // The spy is not cleared between taps, so i + 1 means exactly one signal per tap, the
        // first tap on item 0 included.
        ASSERT_EQ(selected.count(), i + 1);
        EXPECT_EQ(selected.last().at(0).toInt(), i);
    }

    // Upwards: every movement after the start is reported with a negative delta, and
    // the release is no tap.
    selected.clear();
    const QPointF start = bar.itemRect(2).center();
    press(&bar, start);
    move(&bar, start + QPointF(0, -15));
    move(&bar, start + QPointF(0, -25));
    release(&bar, start + QPointF(0, -25));
    ASSERT_GE(dragged.count(), 1);
    for (const auto& args : dragged) EXPECT_LT(args.at(0).toReal(), 0);
    EXPECT_EQ(selected.count(), 0);

    dragged.clear();
    press(&bar, start);
    move(&bar, start + QPointF(0, 20));
    release(&bar, start + QPointF(0, 20));
    ASSERT_EQ(dragged.count(), 1);
    EXPECT_GT(dragged.first().at(0).toReal(), 0);
}

// Holds a drawer around a slider in a 400x300 host and plays the drawer's owner: each toggle
// request is recorded, then applied, so a later gesture meets the state the earlier one left.
class BottomDrawerTest : public ::testing::Test {
protected:
    BottomDrawerTest() {
        slider = new ThickSlider();
        // Without this the slider would keep vertical movement to itself, and the test that drags
        // from the slider relies on the drawer getting it.
        slider->setHandleVerticalDrag(false);
        drawer = new BottomDrawer(slider, false, &host);
        host.resize(400, 300);
        drawer->anchorToParentBottom(360);
        // The owner answers every request, as the main screen does.
        QObject::connect(drawer, &BottomDrawer::toggleRequested, drawer, [this](bool open) {
            requests.push_back(open);
            drawer->setOpen(open);
        });
    }
    void openFully() {
        drawer->setOpen(true);
        clock.advance(BottomDrawer::animationMs);
        // Drops whatever was recorded while opening, so a test sees only the requests of its own
        // gestures.
        requests.clear();
    }

    VirtualScheduler clock;
    QWidget host;
    ThickSlider* slider;
    BottomDrawer* drawer;
    std::vector<bool> requests;
};

TEST_F(BottomDrawerTest, OpensTo60PixelsIn100MsAtTheBottomCentreOfItsParent) {
    EXPECT_EQ(drawer->panelHeight(), 0);
    EXPECT_EQ(drawer->height(), BottomDrawer::handleHeight);
    EXPECT_EQ(drawer->geometry().bottom(), host.height() - 1);
    EXPECT_EQ(drawer->width(), 360);
    // Centred: (400 - 360) / 2 = 20.
    EXPECT_EQ(drawer->x(), 20);

    drawer->setOpen(true);
    clock.advance(50);
    EXPECT_GT(drawer->panelHeight(), 0);
    EXPECT_LT(drawer->panelHeight(), BottomDrawer::openHeight);
    clock.advance(50);
    EXPECT_EQ(drawer->panelHeight(), BottomDrawer::openHeight);
    EXPECT_EQ(drawer->height(), BottomDrawer::handleHeight + BottomDrawer::openHeight);
    EXPECT_EQ(drawer->geometry().bottom(), host.height() - 1) << "stays on the lower edge";
    EXPECT_EQ(slider->geometry().top(), BottomDrawer::handleHeight + BottomDrawer::inset);

    drawer->setOpen(false);
    clock.advance(BottomDrawer::animationMs);
    EXPECT_EQ(drawer->panelHeight(), 0);
}

TEST_F(BottomDrawerTest, ATapAsksForTheOppositeState) {
    const QPointF handle = drawer->handleRect().center();
    press(drawer, handle);
    release(drawer, handle);
    EXPECT_EQ(requests, std::vector<bool>{true});
    // Lets the panel reach its full height first, because the next tap is placed from the drawer's
    // current height.
    clock.advance(BottomDrawer::animationMs);
    // Also a tap on the panel's inset around the content.
    press(drawer, QPointF(2, drawer->height() - 2));
    release(drawer, QPointF(2, drawer->height() - 2));
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));
}

TEST_F(BottomDrawerTest, VerticalDragsBeyondFivePixelsOpenUpwardsAndCloseDownwards) {
    struct Case {
        const char* name;
        double dy;
        std::vector<bool> expected;
    };
    // The cases share one drawer: "up 6" leaves it open for "down 6" to close. The empty lists
    // also show that a movement of 4 or 5 pixels is not taken for a tap, which would ask for a
    // toggle.
    const Case cases[] = {
        {"up 6", -6, {true}},
        {"down 6", 6, {false}},
        {"up 5 is not enough", -5, {}},
        {"down 4 is not enough", 4, {}},
    };
    for (const Case& c : cases) {
        requests.clear();
        const QPointF start = drawer->handleRect().center();
        press(drawer, start);
        move(drawer, start + QPointF(0, c.dy));
        release(drawer, start + QPointF(0, c.dy));
        EXPECT_EQ(requests, c.expected) << c.name;
    }
}

TEST_F(BottomDrawerTest, AVerticalDragThatBeginsOnTheSliderReachesTheDrawer) {
    openFully();
    // Read before the press, so the later comparison also fails if the press alone moves the
    // slider.
    const double before = slider->value();
    const QPointF p = QPointF(slider->width() / 2.0, slider->height() / 2.0);
    // The slider keeps the press and hands the vertical movement on.
    press(slider, p);
    move(slider, p + QPointF(0, 4));
    move(slider, p + QPointF(0, 12));
    move(slider, p + QPointF(0, 20));
    release(slider, p + QPointF(0, 20));
    // Three moves in one drag give a single request, not one for each move.
    EXPECT_EQ(requests, std::vector<bool>{false});
    EXPECT_EQ(slider->value(), before);

    // A horizontal drag stays the slider's.
    openFully();
    QSignalSpy changed(slider, &ThickSlider::changed);
    press(slider, p);
    move(slider, p + QPointF(30, 0));
    release(slider, p + QPointF(30, 0));
    EXPECT_TRUE(requests.empty());
    EXPECT_GE(changed.count(), 1);
}

TEST(TabVisibilityControllerTest, DeselectsTheOldTabThenSelectsTheNewOneEvenWhenTheyAreTheSame) {
    TabVisibilityController c;
    QStringList calls;
    c.getEventHandler().onSelect = [&] { calls << "select 1"; };
    c.getEventHandler().onDeselect = [&] { calls << "deselect 1"; };
    // Only tab 1 has callbacks set here. 0 to 1 selects it, 1 to 1 deselects and selects it again,
    // and 1 to 4 deselects it, which makes the four calls expected below.
    c.onTabChanged(0, 1);
    c.onTabChanged(1, 1);
    c.onTabChanged(1, 4);
    EXPECT_EQ(calls, (QStringList{"select 1", "deselect 1", "select 1", "deselect 1"}));
    // Compares addresses: the handler handed out is the stored entry of tab 1 itself, so callbacks
    // assigned through it reach the controller.
    EXPECT_EQ(&c.getEventHandler(), &c.eventHandlers[1]);
}

}  // namespace
