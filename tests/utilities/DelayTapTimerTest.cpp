/*
 * Feeds taps at set moments to DelayTapTimer and checks the mean interval and the tempo it gives.
 * The fixture's clock installs itself as the Scheduler instance, and a test moves time by adding
 * microseconds to it before the next tap. The taps are shared static state, so they are reset
 * around each test and between series.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "utilities/DelayTapTimer.h"
#include "utilities/Scheduler.h"

namespace {

// A clock with microsecond steps, which the virtual scheduler of the other tests lacks.
class MicrosecondClock final : public Scheduler {
public:
    MicrosecondClock() { Scheduler::setInstance(this); }
    ~MicrosecondClock() override { Scheduler::setInstance(nullptr); }
    TimerHandle singleShot(qint64, std::function<void()>) override { return {}; }
    TimerHandle periodic(qint64, std::function<void()>) override { return {}; }
    qint64 nowMs() const override { return us / 1000; }
    qint64 nowUs() const override { return us; }
    qint64 us = 1'000'000;
};

class DelayTapTimerTest : public ::testing::Test {
protected:
    // The clock member is built before this body runs and destroyed after the destructor's, so
    // both resets happen with the clock installed.
    DelayTapTimerTest() { DelayTapTimer::reset(); }
    ~DelayTapTimerTest() override { DelayTapTimer::reset(); }
    // Taps once, then once after each gap (microseconds).
    void tap(std::initializer_list<qint64> gapsUs) {
        DelayTapTimer::addClickTime();
        for (qint64 g : gapsUs) {
            clock.us += g;
            DelayTapTimer::addClickTime();
        }
    }
    MicrosecondClock clock;
};

TEST_F(DelayTapTimerTest, MeanOfWholeMillisecondIntervals) {
    struct Case {
        const char* name;
        std::vector<qint64> gapsUs;
        std::optional<double> ms;
    };
    // Each gap is cut to whole milliseconds before the mean: 500.9 twice gives 500, while cutting
    // the clock readings first would give 500 and 501. The limit is 1800 ms, so (500 + 1800) / 2 =
    // 1150, but 1801 leaves just the last tap and no interval.
    const Case cases[] = {
        {"one tap", {}, std::nullopt},
        {"two taps 500 ms apart", {500'000}, 500.0},
        {"fractions dropped per interval", {500'900, 500'900}, 500.0},
        {"500 and 501", {500'000, 501'000}, 500.5},
        {"pause of exactly the limit keeps the series", {500'000, 1'800'000}, 1150.0},
        {"a longer pause starts over", {500'000, 1'801'000}, std::nullopt},
        {"a longer pause then a tap", {500'000, 1'801'000, 400'000}, 400.0},
    };
    for (const Case& c : cases) {
        DelayTapTimer::reset();
        DelayTapTimer::addClickTime();
        for (qint64 g : c.gapsUs) {
            clock.us += g;
            DelayTapTimer::addClickTime();
        }
        EXPECT_EQ(DelayTapTimer::calculate(), c.ms) << c.name;
    }
}

TEST_F(DelayTapTimerTest, TempoInBeatsPerMinute) {
    tap({500'000});
    EXPECT_DOUBLE_EQ(*DelayTapTimer::calculateBpm(), 120.0);
    // Intervals of 500 and 501 ms: the tempo is not made whole.
    DelayTapTimer::reset();
    tap({500'000, 501'000});
    // 60000 / 500.5 = 119.88; a mean rounded to 500 or 501 would give 120 or 119.76, both outside
    // the tolerance.
    EXPECT_NEAR(*DelayTapTimer::calculateBpm(), 119.88, 0.005);
    DelayTapTimer::reset();
    tap({1'600'000});
    EXPECT_DOUBLE_EQ(*DelayTapTimer::calculateBpm(), 37.5);
}

TEST_F(DelayTapTimerTest, TapsWithinOneMillisecondGiveNoTempo) {
    // 300 microseconds count as 0 ms: a mean exists, but 60000 / 0 is no tempo, so that result is
    // empty.
    tap({300});
    EXPECT_EQ(DelayTapTimer::calculate(), 0.0);
    EXPECT_EQ(DelayTapTimer::calculateBpm(), std::nullopt);
}

TEST_F(DelayTapTimerTest, KeepsOnlyTheLastTwentyTaps) {
    DelayTapTimer::addClickTime();
    // Four slow taps first, then twenty fast ones: the slow intervals drop out.
    for (int i = 0; i < 4; ++i) {
        clock.us += 1'000'000;
        DelayTapTimer::addClickTime();
    }
    // Of 25 taps the last 20 are the fast ones, with 19 intervals of 250 ms between them.
    for (int i = 0; i < 20; ++i) {
        clock.us += 250'000;
        DelayTapTimer::addClickTime();
    }
    EXPECT_EQ(DelayTapTimer::timeArray().size(), 20u);
    EXPECT_EQ(DelayTapTimer::calculate(), 250.0);
}

}  // namespace
