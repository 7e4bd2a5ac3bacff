/*
 * Sends mouse drags to widgets inside scroll areas and checks who gets them: the view as a scroll,
 * or the widget as a tap, a slide or a swipe. Each drag is a press, a wait on the virtual clock,
 * four moves and a release, so the time limit can be tested to the millisecond without real
 * waiting. The outcome is read from the scroll bar, the clicks and the widgets' own state.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "UI/WidgetEvents.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/AppDrawer.h"
#include "UI/widgets/DrawerTile.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/ThickSlider.h"

namespace {

// A view 200 high over a column 1000 high: a button at the top, then a thick slider.
struct Column {
    // Without the helper the same column serves as the counter-check that it is the helper that
    // scrolls.
    explicit Column(bool install = true) {
        area.resize(200, 200);
        // The inner widget must keep its height of 1000; fitted to the view, it would leave
        // nothing to scroll.
        area.setWidgetResizable(false);
        auto* inner = new QWidget;
        inner->resize(180, 1000);
        button = new QPushButton(QStringLiteral("Row"), inner);
        button->setGeometry(0, 0, 180, 60);
        slider = new ThickSlider(inner);
        slider->setRange(0, 100);
        slider->setSliderEnabled(true);
        slider->setGeometry(0, 80, 180, 50);
        // The area takes ownership of the inner widget, which already owns the button and the
        // slider, so the raw pointers are valid as long as the area is.
        area.setWidget(inner);
        if (install) DragScroll::install(&area);
        area.show();
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    QPushButton* button;
    ThickSlider* slider;
    int clicks = 0;
};

// Presses at `at` on the widget, waits, moves by `by` in four steps and lets go.
void dragOn(VirtualScheduler& clock, QWidget* w, QPointF at, QPointF by, qint64 waitMs) {
    // The callback runs the wait while the button is held, before the moves.
    widget_events::dragOn(w, at, by, [&] { clock.advance(waitMs); });
}

class DragScrollTest : public ShellTest {};

TEST_F(DragScrollTest, APressThatMovesSoonScrollsAndAPressHeldFirstDoesNot) {
    struct Case {
        const char* name;
        qint64 waitMs;
        QPointF by;
        bool install;
        int scrolled;
        int clicks;
    };
    // The press is at y 30 of a button 60 high. A drag of -100 lets go at -70, outside it, so even
    // the rows that don't scroll count no click; a drag of -5 ends at 25, inside, and clicks.
    const Case cases[] = {
        {"moves up 100 px at once", 0, {0, -100}, true, 100, 0},
        {"moves within the 500 ms", 500, {0, -100}, true, 100, 0},
        {"held past 500 ms first", 501, {0, -100}, true, 0, 0},
        {"a move under 8 px stays a tap", 0, {0, -5}, true, 0, 1},
        {"a view without the helper", 0, {0, -100}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new column for each case starts the scroll position and the click count at 0.
        Column col(c.install);
        dragOn(world.clock, col.button, {90, 30}, c.by, c.waitMs);
        EXPECT_EQ(col.scrolled(), c.scrolled);
        EXPECT_EQ(col.clicks, c.clicks);
        // However the drag ended, neither a pressed button nor a running scroll may be left for
        // the next case.
        EXPECT_FALSE(col.button->isDown());
        EXPECT_FALSE(DragScroll::scrolling());
    }
}

TEST_F(DragScrollTest, DraggingBackScrollsBackAndTheViewStopsAtItsEnds) {
    Column col;
    dragOn(world.clock, col.button, {90, 30}, {0, -300}, 0);
    EXPECT_EQ(col.scrolled(), 300);
    // From a row further down, back past the top.
    QWidget* inner = col.area.widget();
    // At scroll position 300 the point y 400 is in view. Pulling down by 500 would lead to -200,
    // so the view has to stop at 0.
    dragOn(world.clock, inner, {90, 400}, {0, 500}, 0);
    EXPECT_EQ(col.scrolled(), 0);
}

TEST_F(DragScrollTest, SlidersKeepTheirHorizontalDragsAndScrollVertically) {
    // A view that scrolls both ways, so a horizontal drag could scroll it.
    Column col;
    // The content must be wider than the view, or the horizontal bar would stay at 0 whoever took
    // the drag.
    col.area.widget()->resize(1000, 1000);
    col.slider->setGeometry(0, 80, 1000, 50);
    int moved = 0;
    QObject::connect(col.slider, &ThickSlider::changed, [&] { ++moved; });
    dragOn(world.clock, col.slider, {100, 25}, {60, 0}, 0);
    EXPECT_EQ(col.area.horizontalScrollBar()->value(), 0) << "the slider's drag";
    EXPECT_GT(moved, 0) << "the slider moved";

    // The volume slider gives vertical drags away; so does this one.
    col.slider->setHandleVerticalDrag(false);
    dragOn(world.clock, col.slider, {100, 25}, {0, -100}, 0);
    EXPECT_EQ(col.scrolled(), 100);
}

TEST_F(DragScrollTest, AWidgetCanKeepDragsOfAnOrientation) {
    Column col;
    // The same drag scrolls by 100 in the first test; here the button keeps it, so the view stays
    // put.
    DragScroll::setKeepsDrags(col.button, Qt::Vertical);
    dragOn(world.clock, col.button, {90, 30}, {0, -100}, 0);
    EXPECT_EQ(col.scrolled(), 0);
}

// The drawer's tiles scroll vertically on a short window and still swipe it wider.
TEST_F(DragScrollTest, TheDrawerScrollsItsTilesAndKeepsItsSwipe) {
    std::vector<int> switched;
    AppDrawer d([&](int i) { switched.push_back(i); }, 0);
    // A height of 200 is meant to be too short for the tiles, so that there is something to
    // scroll.
    d.resize(d.width(), 200);
    d.show();
    DrawerTile* tile = d.tile(1);
    dragOn(world.clock, tile, {20, 20}, {0, -60}, 0);
    EXPECT_TRUE(switched.empty()) << "a scroll is no tap";
    EXPECT_FALSE(d.isExpanded());
    // Climbs from the tile to its content widget, then the viewport, then the scroll area. Another
    // widget in between would break the chain, which the assert below reports.
    auto* view =
        qobject_cast<QAbstractScrollArea*>(tile->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);

    // The same start as before but sideways: the direction alone decides between the scroll and
    // the swipe.
    dragOn(world.clock, tile, {20, 20}, {40, 0}, 0);
    EXPECT_TRUE(d.isExpanded()) << "the horizontal swipe";
}

}  // namespace
