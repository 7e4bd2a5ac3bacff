/*
 * Drags the handles of a two-ended slider with synthetic pointer events and checks the ranges it
 * reports. The fixture collects changed in reports and dragEnded in ends. A reported range is only
 * a proposal: the drawn handles stay at the owner's range until setValues() hands a new one in,
 * which followReports() does for tests that need it. Expected values come from the scale of 2.5
 * pixels per unit, so 40 pixels are 16 units.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <cmath>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/widgets/common/ThickRangeSlider.h"

namespace {

namespace ev = widget_events;

// One changed signal. skip is false on every third movement and at the end of a drag, and true on
// the other movements.
struct Report {
    SliderRangeValues values;
    bool skip;
};

// The tempo trainer's slider: 40..200 on a 400-pixel track (2.5 pixels per unit),
// 50 high, showing 80..200.
class ThickRangeSliderTest : public ::testing::Test {
protected:
    ThickRangeSliderTest() {
        slider.resize(401, 50);
        slider.setLabel("Tempo Range");
        slider.setRange(40, 200);
        slider.setValues({80, 200});
        slider.setSkipEmitCount(3);
        QObject::connect(&slider, &ThickRangeSlider::changed,
                         [this](SliderRangeValues v, bool skip) {
                             reports.push_back({v, skip});
                         });
        QObject::connect(&slider, &ThickRangeSlider::dragEnded,
                         [this](SliderRangeValues v) { ends.push_back(v); });
    }
    ~ThickRangeSliderTest() override { ev::flushDeletes(); }

    // An owner that hands every reported range back, as the tempo trainer does.
    void followReports() {
        // Qt calls slots in the order they were connected, so the fixture records a report before
        // the slider gets its values back.
        QObject::connect(&slider, &ThickRangeSlider::changed,
                         [this](SliderRangeValues v, bool) { slider.setValues(v); });
    }
    // The steps are relative to the last position. The press is at mid-height whatever y is; y
    // applies to the moves and the release.
    void drag(double x0, const std::vector<double>& steps, double y = 25) {
        ev::press(&slider, {x0, 25});
        double x = x0;
        for (double dx : steps) {
            x += dx;
            ev::move(&slider, {x, y});
        }
        ev::release(&slider, {x, y});
    }

    ThickRangeSlider slider;
    std::vector<Report> reports;
    std::vector<SliderRangeValues> ends;
};

TEST_F(ThickRangeSliderTest, HandlesStandAtTheOwnersRange) {
    // (80 - 40) / (200 - 40) = 0.25.
    EXPECT_DOUBLE_EQ(slider.fractions().start, 0.25);
    EXPECT_DOUBLE_EQ(slider.fractions().end, 1.0);
    // Each handle's left edge at its fraction of (track - handle width).
    EXPECT_DOUBLE_EQ(slider.handleRect(ThickRangeSlider::Handle::start).left(), 0.25 * 380);
    EXPECT_DOUBLE_EQ(slider.handleRect(ThickRangeSlider::Handle::end).left(), 380);
    EXPECT_EQ(slider.valueText(), "80 - 200");
}

TEST_F(ThickRangeSliderTest, ADragMovesTheHandleNearerToWhereItBegan) {
    // The middle between the handles is at 0.625 of the track, x = 250.
    struct Case {
        const char* name;
        double pressX;
        ThickRangeSlider::Handle handle;
        SliderRangeValues after;  // 40 pixels to the left = 16 units
    };
    const Case cases[] = {
        {"on the middle", 250, ThickRangeSlider::Handle::end, {80, 184}},
        {"just left of the middle", 249, ThickRangeSlider::Handle::start, {64, 200}},
        {"far left of both handles", 5, ThickRangeSlider::Handle::start, {64, 200}},
    };
    for (const auto& c : cases) {
        // Nothing hands the reports back here, so each case needs the starting range set anew.
        slider.setValues({80, 200});
        reports.clear();
        drag(c.pressX, {-40});
        EXPECT_EQ(slider.activeHandle(), c.handle) << c.name;
        // One report for the single movement and one for the drag end.
        ASSERT_EQ(reports.size(), 2u) << c.name;
        EXPECT_EQ(reports[0].values, c.after) << c.name;
        EXPECT_EQ(reports[1].values, c.after) << c.name << ": the drag end";
    }
}

TEST_F(ThickRangeSliderTest, HandlesMeetButNeverCross) {
    followReports();
    slider.setValues({80, 120});
    // 400 pixels are 160 units, which would take the start to 240; it stops at the end handle's
    // 120.
    drag(10, {400});  // the start handle, far past the end handle
    EXPECT_EQ(reports.back().values, (SliderRangeValues{120, 120}));
    reports.clear();
    // Both handles now stand at 120, equally far from the press, and a tie goes to the end handle.
    // Otherwise the start handle would move down and the range would open.
    drag(399, {-800});  // the end handle (on the tie), far past the start
    EXPECT_EQ(slider.activeHandle(), ThickRangeSlider::Handle::end);
    EXPECT_EQ(reports.back().values, (SliderRangeValues{120, 120}));
    reports.clear();
    slider.setValues({80, 200});
    drag(399, {400});
    EXPECT_EQ(reports.back().values, (SliderRangeValues{80, 200})) << "no value beyond max";
}

TEST_F(ThickRangeSliderTest, EveryThirdMovementAndEveryDragEndIsReported) {
    drag(390, {-4, -1, -1, -1, -1, -1, -1});  // a drag starts after 3 pixels
    std::vector<bool> skips;
    for (const auto& r : reports) skips.push_back(r.skip);
    // Seven movements give true, true, false, true, true, false, true; the last false is the drag
    // end, which is reported whatever the count.
    EXPECT_EQ(skips, (std::vector<bool>{true, true, false, true, true, false, true, false}));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], reports.back().values);
    reports.clear();
    // The count carries over between drags and the drag end does not add to it: movement 8 may be
    // skipped, movement 9 is the third again.
    drag(390, {-4, -1});  // movements 8 and 9 since the slider was made
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].skip);
    EXPECT_FALSE(reports[1].skip);
    EXPECT_FALSE(reports[2].skip);
}

TEST_F(ThickRangeSliderTest, StrayingFromTheSliderSlowsTheHandle) {
    struct Case {
        const char* name;
        double distance;  // from the middle line; the slider is 50 high
        double factor;
    };
    // Each limit is a multiple of the height of 50 and still belongs to the faster side: 75 is
    // exactly 1.5 heights and keeps factor 1, 76 halves it.
    const Case cases[] = {
        {"on the slider", 0, 1},
        {"exactly 1.5 heights", 75, 1},
        {"beyond 1.5 heights", 76, 0.5},
        {"beyond 2.5 heights", 126, 0.25},
        {"beyond 4 heights", 201, 0.125},
        {"beyond 5.5 heights", 276, 0.0625},
        {"above the slider", -276, 0.0625},
    };
    followReports();
    for (const auto& c : cases) {
        slider.setValues({80, 120});
        reports.clear();
        ev::press(&slider, {10, 25});
        ev::move(&slider, {14, 25});  // starts the drag of the start handle: +4 px
        // Moves only vertically, so the new distance is in force before the 40 pixels that are
        // measured.
        ev::move(&slider, {14, 25 + c.distance});
        ev::move(&slider, {54, 25 + c.distance});  // 40 pixels = 16 units at factor 1
        EXPECT_DOUBLE_EQ(slider.fineFactor(), c.factor) << c.name;
        // The first 4 pixels count in full as 1.6 units, the next 40 as 16 times the factor: at
        // 0.25 that is 80 + 1.6 + 4 = 85.6. Even factor 1 gives 97.6, short of the end handle at
        // 120.
        EXPECT_NEAR(reports.back().values.start, 80 + 1.6 + 16 * c.factor, 1e-9) << c.name;
        ev::release(&slider, {54, 25 + c.distance});
        EXPECT_DOUBLE_EQ(slider.fineFactor(), 1) << c.name << ": the drag end resets it";
    }
}

TEST_F(ThickRangeSliderTest, AnOwnerThatKeepsItsRangeGetsItsHandlesBack) {
    drag(390, {-40});
    EXPECT_EQ(reports.back().values, (SliderRangeValues{80, 184}));
    // What is drawn is the owner's range, and its next hand-over resets the handles.
    EXPECT_DOUBLE_EQ(slider.handleRect(ThickRangeSlider::Handle::end).left(), 380);
    slider.setValues({80, 200});
    EXPECT_DOUBLE_EQ(slider.fractions().end, 1.0);
    reports.clear();
    // The same drag must give 184 again; if the first drag's offset had been kept, it would give
    // 168.
    drag(390, {-40});
    EXPECT_EQ(reports.back().values, (SliderRangeValues{80, 184}))
        << "the second drag starts from the owner's range";
}

TEST_F(ThickRangeSliderTest, ADisabledSliderIgnoresDragsAndDoubleClicks) {
    slider.setSliderEnabled(false);
    drag(390, {-40, -40});
    ev::doubleClick(&slider, {200, 25});
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(slider.findChildren<QDialog*>().isEmpty());
    slider.setSliderEnabled(true);
    drag(390, {-4});
    ASSERT_FALSE(reports.empty());
    // Had the two disabled movements been counted, this one would be the third and its skip would
    // be false.
    EXPECT_TRUE(reports.front().skip) << "the disabled drag counted no movement";
}

TEST_F(ThickRangeSliderTest, AnEmptyRangeKeepsBothHandlesAtTheStart) {
    // With minimum and maximum equal, a plain fraction would be 0 / 0; both handles must stand at
    // 0 instead, and a drag must report the one possible value.
    slider.setRange(100, 100);
    slider.setValues({100, 100});
    EXPECT_DOUBLE_EQ(slider.fractions().start, 0);
    EXPECT_DOUBLE_EQ(slider.fractions().end, 0);
    drag(390, {40});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().values, (SliderRangeValues{100, 100}));
}

TEST(ThickRangeSliderTexts, NeitherHandleCoversTheLabelOrTheValue) {
    ThickRangeSlider slider;
    slider.setLabel(QStringLiteral("Tempo Range"));
    slider.setRange(40, 200);
    slider.setLabelFormatter([](const SliderRangeValues& v) {
        return QStringLiteral("%1 - %2").arg(std::lround(v.start)).arg(std::lround(v.end));
    });
    for (const QSize size : {QSize(300, 30), QSize(390, 40), QSize(1380, 50)}) {
        slider.resize(size);
        // Walks through 45 ranges for each size, including those where the handles meet and those
        // at either end of the track, where a handle could come closest to a text.
        for (double start = 40; start <= 200; start += 20) {
            for (double end = start; end <= 200; end += 20) {
                slider.setValues({start, end});
                const auto boxes = slider.textBoxes();
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at "
                                                << start << "-" << end);
                for (auto handle :
                     {ThickRangeSlider::Handle::start, ThickRangeSlider::Handle::end}) {
                    EXPECT_FALSE(slider.handleRect(handle).intersects(boxes.label));
                    EXPECT_FALSE(slider.handleRect(handle).intersects(boxes.value));
                }
            }
        }
    }
}

}  // namespace
