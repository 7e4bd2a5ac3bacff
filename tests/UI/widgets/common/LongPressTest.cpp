/*
 * Drives a long-press helper through a virtual clock, so no test waits in real time. The fixture's
 * callback counts the firings, while press, move, release and cancel go straight to the helper and
 * the clock is advanced by hand. What release returns says whether the press counted as a tap, and
 * the tests hold that against the firing count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UI/widgets/common/LongPress.h"
#include "support/VirtualScheduler.h"

namespace {

class LongPressTest : public ::testing::Test {
protected:
    // Declared before press, so it is in place first and outlives it: members are destroyed in
    // reverse order.
    VirtualScheduler clock;
    int fired = 0;
    LongPress press{[this] { ++fired; }};
    const QPointF at{100, 100};
};

TEST_F(LongPressTest, AShortPressIsATapAndNeverFires) {
    press.press(at);
    clock.advance(LongPress::ms - 1);
    EXPECT_TRUE(press.isPressed());
    EXPECT_TRUE(press.release(at));
    // Runs to (ms - 1) + ms after the press began, well past its time, so a timer left running
    // after the release would show up in fired.
    clock.advance(LongPress::ms);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(press.fired());
}

TEST_F(LongPressTest, HeldForFiveHundredMillisecondsFiresOnceAndIsNoTap) {
    press.press(at);
    clock.advance(LongPress::ms - 1);
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(press.fired());
    EXPECT_FALSE(press.isPressed());
    clock.advance(LongPress::ms * 3);
    EXPECT_EQ(fired, 1) << "a press held on fires once";
    EXPECT_FALSE(press.release(at)) << "a long press is not also a tap";
}

TEST_F(LongPressTest, ReleaseOrSlipBeforeTheTimeCancels) {
    struct Case {
        const char* name;
        QPointF moveTo;     // a move before the time is up
        QPointF releaseAt;  // released before the time is up (or not at all)
        bool release;
        bool tap;
    };
    const QPointF within = at + QPointF(LongPress::slop / 2, LongPress::slop / 2);
    const QPointF beyond = at + QPointF(LongPress::slop + 1, 0);
    // A slip ends the press for good, so coming back does not make it a tap; release also measures
    // its own distance, even without a move before it.
    const Case cases[] = {
        {"released where it went down", at, at, true, true},
        {"a jitter within the slop", within, within, true, true},
        {"moved beyond the slop: a scroll", beyond, beyond, false, false},
        {"slipped away and back", beyond, at, true, false},
        {"released beyond the slop without a move", at, beyond, true, false},
    };
    for (const Case& c : cases) {
        fired = 0;
        press.press(at);
        clock.advance(LongPress::ms / 2);
        press.move(c.moveTo);
        if (c.release) EXPECT_EQ(press.release(c.releaseAt), c.tap) << c.name;
        clock.advance(LongPress::ms);
        EXPECT_EQ(fired, 0) << c.name;
        if (!c.release) EXPECT_FALSE(press.release(c.releaseAt)) << c.name;
    }
}

TEST_F(LongPressTest, AnUnarmedPressTapsButNeverFires) {
    press.press(at, false);
    clock.advance(LongPress::ms * 2);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(press.release(at));
}

TEST_F(LongPressTest, CancelForgetsThePressAndWhetherItFired) {
    press.press(at);
    press.cancel();
    clock.advance(LongPress::ms);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(press.release(at));

    press.press(at);
    clock.advance(LongPress::ms);
    ASSERT_TRUE(press.fired());
    press.cancel();
    EXPECT_FALSE(press.fired());
}

TEST_F(LongPressTest, AHelperGoneBeforeItsTimeRunsNothing) {
    int late = 0;
    auto gone = std::make_unique<LongPress>([&late] { ++late; });
    gone->press(at);
    gone.reset();
    clock.advance(LongPress::ms);
    EXPECT_EQ(late, 0);
    // Nothing is left on the clock: destroying the helper took its timer off too.
    EXPECT_EQ(clock.pending(), 0u);
}

}  // namespace
