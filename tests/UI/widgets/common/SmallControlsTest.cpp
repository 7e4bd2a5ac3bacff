/*
 * Tests small controls that depend on time, visibility or the widget tree. Timed ones run on a
 * VirtualScheduler, made before the widget under test: advance() moves its time and pending()
 * shows whether a timer was left behind. The pop scope tests build a tree of guarded pages, ask
 * whether the screen may be left, and count which guards were asked. The remaining tests check how
 * a device value maps to a marked button and how a button behaves without an action.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <functional>
#include <memory>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/BlinkWidget.h"
#include "UI/widgets/common/HoldToRepeat.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/RoundedIconButton.h"
#include "UI/widgets/common/ShownClock.h"
#include "support/VirtualScheduler.h"

namespace {

namespace ev = widget_events;

TEST(BlinkWidget, AlternatesEveryIntervalWhileShownAndStopsWhenHiddenOrGone) {
    VirtualScheduler clock;
    auto blink = std::make_unique<BlinkWidget>(new QLabel("grey"), new QLabel("white"), 500);
    // Not yet on screen: nothing to blink for.
    EXPECT_FALSE(blink->blinking());
    EXPECT_EQ(clock.pending(), 0u);
    blink->show();
    // The index is the number of whole intervals since show(), modulo 2: 999 ms holds one interval
    // and gives 1, 1000 ms holds two and gives 0.
    const std::pair<qint64, int> expected[] = {{0, 0},   {499, 0},  {500, 1},
                                               {999, 1}, {1000, 0}, {1500, 1}};
    for (const auto& [at, index] : expected) {
        // The table holds times since the start but advance() takes a step, so the rows must be in
        // ascending order.
        clock.advance(at - clock.nowMs());
        EXPECT_EQ(blink->shownIndex(), index) << at << " ms";
    }
    blink->hide();
    EXPECT_EQ(clock.pending(), 0u);
    clock.advance(2000);
    // Hiding at 1500 ms keeps the index at 1. Showing again starts a full new interval, so the
    // change to 0 comes 500 ms later.
    EXPECT_EQ(blink->shownIndex(), 1);
    blink->show();
    EXPECT_TRUE(blink->blinking());
    clock.advance(500);
    EXPECT_EQ(blink->shownIndex(), 0);
    blink.reset();
    clock.advance(2000);  // a timer left behind would touch the deleted widget
    EXPECT_EQ(clock.pending(), 0u);
}

// An animation's clock wakes the program only while it is wanted and on screen: a page
// behind another tab or in a minimised window must cost nothing.
TEST(ShownClock, RunsOnlyWhileWantedAndShown) {
    VirtualScheduler clock;
    QWidget window;
    auto* page = new QWidget(&window);
    int ticks = 0;
    auto* animation = new ShownClock(page, 16, [&] { ++ticks; });
    animation->setWanted(true);
    EXPECT_FALSE(animation->isRunning()) << "not shown yet";
    window.show();
    EXPECT_TRUE(animation->isRunning());
    // 160 ms at one tick per 16 ms makes 10 ticks.
    clock.advance(160);
    EXPECT_EQ(ticks, 10);

    struct Step {
        const char* name;
        std::function<void()> act;
        bool running;
    };
    // The steps build on each other and must stay in this order: each pair takes away one
    // condition and gives it back, while the others hold.
    const Step steps[] = {
        {"no longer wanted", [&] { animation->setWanted(false); }, false},
        {"wanted again", [&] { animation->setWanted(true); }, true},
        {"page hidden", [&] { page->hide(); }, false},
        {"page shown", [&] { page->show(); }, true},
        {"window hidden", [&] { window.hide(); }, false},
        {"window shown", [&] { window.show(); }, true},
        // Minimising sends a hide event to widgets that stay visible in Qt's eyes.
        {"window minimised",
         [&] {
             QHideEvent hidden;
             QCoreApplication::sendEvent(page, &hidden);
         },
         false},
        {"window restored",
         [&] {
             QShowEvent shown;
             QCoreApplication::sendEvent(page, &shown);
         },
         true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(animation->isRunning(), step.running) << step.name;
        // isRunning() alone could be wrong, so the ticks are counted too: 32 ms is two ticks of 16
        // ms when running and none when stopped.
        const int before = ticks;
        clock.advance(32);
        EXPECT_EQ(ticks - before, step.running ? 2 : 0) << step.name;
    }
    // The clock was made for this page, so deleting the page must also take its scheduled tick
    // away.
    delete page;
    EXPECT_EQ(clock.pending(), 0u);
}

// Records the virtual time of every run, so a test can compare the whole rhythm of a press with a
// list of times.
class HoldToRepeatTest : public ::testing::Test {
protected:
    HoldToRepeatTest() {
        button.resize(60, 30);
        new HoldToRepeat(&button, [this] { runs.push_back(clock.nowMs()); });
    }
    void press() { ev::press(&button, {30, 15}); }
    void release() { ev::release(&button, {30, 15}); }

    // Members are built in this order and destroyed in reverse, so the clock exists before the
    // button and outlives it.
    VirtualScheduler clock;
    QPushButton button;
    std::vector<qint64> runs;
};

TEST_F(HoldToRepeatTest, HoldingRepeatsAfterTheDelayAtTheInterval) {
    press();
    clock.advance(1300);
    release();
    clock.advance(2000);
    // The press runs at once, the first repeat follows 800 ms later and the next ones every 200
    // ms. The release at 1300 comes before the run due at 1400.
    EXPECT_EQ(runs, (std::vector<qint64>{0, 800, 1000, 1200}));
}

TEST_F(HoldToRepeatTest, AShortTapRunsOnce) {
    press();
    clock.advance(100);
    release();
    // Goes well past the 800 ms delay, so a repeat that survived the release would show up in
    // runs.
    clock.advance(2000);
    EXPECT_EQ(runs, std::vector<qint64>{0});
}

TEST_F(HoldToRepeatTest, PressingAgainSoonStartsOneChainOnly) {
    // Without the release ending the first chain, its 800 ms check would find the
    // second press held and both chains would repeat: twice the rate.
    press();
    clock.advance(100);
    release();
    clock.advance(200);
    press();  // at 300
    clock.advance(1050);
    release();  // at 1350
    // The second press counts from its own start: 300, then 300 + 800 = 1100, then 1300. The
    // release at 1350 comes before 1500.
    EXPECT_EQ(runs, (std::vector<qint64>{0, 300, 1100, 1300}));
}

TEST_F(HoldToRepeatTest, PointerLeavingTheButtonEndsTheRepeat) {
    press();
    clock.advance(900);
    // The button is 60 wide, so x = 300 is outside it. No release is sent: leaving alone must stop
    // the run due at 1000.
    ev::move(&button, {300, 15});  // off the button
    clock.advance(1000);
    EXPECT_EQ(runs, (std::vector<qint64>{0, 800}));
}

TEST(ModeControl, MarksTheNearestPosition) {
    const QList<int> midi = {0, 64, 127};
    struct Case {
        double value;
        int index;
    };
    // 96 is 32 from 64 but 31 from 127, so it gives 2. Values outside the list mark the nearer
    // end: -5 gives 0 and 500 gives 2.
    const Case cases[] = {
        {95.4, 1},           // 95 is 31 from 64 and 32 from 127
        {96, 2},   {32, 0},  // as far from 0 as from 64: the first wins
        {0, 0},    {127, 2}, {-5, 0}, {500, 2}, {63.5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeControl::indexByValue(midi, c.value), c.index) << c.value;
    // An empty list has no position to mark, so the result is -1 and must not be used as an index
    // unchecked.
    EXPECT_EQ(ModeControl::indexByValue({}, 5), -1);
}

TEST(ModeControl, PressingAButtonReportsItsDeviceValueEvenWhenDisabled) {
    ModeControl control;
    control.setOptions("Mode", {"Off", "Low", "High"}, {0, 64, 127});
    // 70 is not one of the device values; it is 6 from 64 and 57 from 127, so the middle button is
    // marked.
    control.setValue(70);
    EXPECT_EQ(control.markedIndex(), 1);
    std::vector<double> reported;
    QObject::connect(&control, &ModeControl::changed, [&](double v) { reported.push_back(v); });
    control.button(2)->click();
    control.setControlEnabled(false);
    control.button(0)->click();
    // The signal carries the device value, not the button's index: button 2 reports 127. The
    // second entry comes from a press made while the control was disabled.
    EXPECT_EQ(reported, (std::vector<double>{127, 0}));
    EXPECT_EQ(control.markedIndex(), 1) << "the owner moves the mark, not the press";
    control.setValue(127);
    EXPECT_EQ(control.markedIndex(), 2);
}

TEST(RoundedIconButton, WithoutActionItIsDarkGreyAndDoesNothing) {
    int pressed = 0;
    RoundedIconButton button(MaterialIcons::icon(MaterialIcons::qrCode), "Share");
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.fillColor(), AppColors::grey800);
    button.click();
    EXPECT_EQ(pressed, 0);
    // Setting an action is enough to enable the button and change its fill; no separate call is
    // needed.
    button.setAction([&] { ++pressed; });
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.fillColor(), AppColors::blue);
    button.click();
    EXPECT_EQ(pressed, 1);
}

// A screen with an outer scope and a page inside it with its own scope.
class NestedWillPopScopeTest : public ::testing::Test {
protected:
    // The screen is never shown, so isVisible() is false for its pages throughout. What hide() and
    // show() change in these tests is only whether a page is hidden in its own right.
    NestedWillPopScopeTest() {
        outer = new NestedWillPopScope(&screen, [this](auto answer) {
            ++outerAsked;
            answer(outerAnswer);
        });
        page = new QWidget(&screen);
        inner = new NestedWillPopScope(page, [this](auto answer) {
            ++innerAsked;
            if (innerDefers)
                deferred = answer;
            else
                answer(innerAnswer);
        });
    }
    // Gives an empty optional if no answer came during the call. The callback writes to a local
    // variable, so this helper must not be used with innerDefers: a later answer would write to a
    // variable that is gone.
    std::optional<bool> ask() {
        std::optional<bool> result;
        NestedWillPopScope::maybePop(&screen, [&result](bool ok) { result = ok; });
        return result;
    }

    QWidget screen;
    QWidget* page;
    NestedWillPopScope* outer;
    NestedWillPopScope* inner;
    bool outerAnswer = true;
    bool innerAnswer = true;
    bool innerDefers = false;
    // Holds the inner scope's answer while innerDefers is set; the question stays open until a
    // test calls it.
    NestedWillPopScope::Answer deferred;
    int outerAsked = 0;
    int innerAsked = 0;
};

TEST_F(NestedWillPopScopeTest, InnerScopeIsAskedFirstAndMayRefuseAlone) {
    EXPECT_EQ(outer->descendant(), inner);
    EXPECT_EQ(NestedWillPopScope::of(page), inner);
    innerAnswer = false;
    EXPECT_EQ(ask(), false);
    EXPECT_EQ(innerAsked, 1);
    EXPECT_EQ(outerAsked, 0);

    // Once the inner scope agrees, the question moves on to the outer one, whose refusal counts
    // just as much.
    innerAnswer = true;
    outerAnswer = false;
    EXPECT_EQ(ask(), false);
    EXPECT_EQ(outerAsked, 1);
    outerAnswer = true;
    EXPECT_EQ(ask(), true);
}

TEST_F(NestedWillPopScopeTest, AnswersMayComeLater) {
    innerDefers = true;
    std::optional<bool> result;
    NestedWillPopScope::maybePop(&screen, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(outerAsked, 0);
    // The late answer resumes the question where it stopped: the outer scope is asked and the
    // result delivered before this call returns.
    deferred(true);
    EXPECT_EQ(result, true);
    EXPECT_EQ(outerAsked, 1);
}

TEST_F(NestedWillPopScopeTest, GoneOrHiddenInnerScopesAreNotAsked) {
    page->hide();
    EXPECT_EQ(ask(), true);
    EXPECT_EQ(innerAsked, 0);
    // Shown again before it is deleted, so the second question tests the deletion and not the
    // hiding.
    page->show();
    delete page;
    EXPECT_EQ(ask(), true);
    EXPECT_EQ(innerAsked, 0);
    EXPECT_EQ(outerAsked, 2);
}

TEST_F(NestedWillPopScopeTest, ScopeMadeBeforeItsEnclosingOneIsFound) {
    QWidget other;
    auto* child = new QWidget(&other);
    int childAsked = 0;
    new NestedWillPopScope(child, [&](auto answer) {
        ++childAsked;
        answer(false);
    });
    // The enclosing scope agrees, so a refusal can come only from the child scope that was made
    // before it.
    new NestedWillPopScope(&other, [](auto answer) { answer(true); });
    bool result = true;
    NestedWillPopScope::maybePop(&other, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    EXPECT_EQ(childAsked, 1);
}

TEST_F(NestedWillPopScopeTest, MovingAPageIntoAScreenRegistersIt) {
    QWidget loose;
    int looseAsked = 0;
    new NestedWillPopScope(&loose, [&](auto answer) {
        ++looseAsked;
        answer(false);
    });
    loose.setParent(&screen);
    loose.show();  // reparenting hides a widget
    // The fixture's two scopes both agree by default, so the refusal proves that the moved page
    // was asked.
    EXPECT_EQ(ask(), false);
    EXPECT_EQ(looseAsked, 1);
    loose.setParent(nullptr);
}

TEST_F(NestedWillPopScopeTest, AmongPagesThatTakeTurnsTheOneShownIsAsked) {
    // Two tab pages with guards of their own; the page registered last is not the one
    // shown.
    auto* tabs = new QStackedWidget(&screen);
    std::vector<int> asked;
    for (int i = 0; i < 2; ++i) {
        auto* tabPage = new QWidget();
        new NestedWillPopScope(tabPage, [&asked, i](auto answer) {
            asked.push_back(i);
            answer(false);
        });
        tabs->addWidget(tabPage);
    }
    page->hide();
    // QStackedWidget hides the pages that are not current. Page 1 was registered last, so picking
    // the latest scope would ask it here instead of page 0.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(ask(), false);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(ask(), false);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(outerAsked, 0);
}

TEST(NestedWillPopScope, AScreenWithoutScopesMayBeLeft) {
    QWidget screen;
    // Starts as false, so the check also proves that the callback was called, and not just that
    // nothing refused.
    bool result = false;
    NestedWillPopScope::maybePop(&screen, [&](bool ok) { result = ok; });
    EXPECT_TRUE(result);
}

}  // namespace
