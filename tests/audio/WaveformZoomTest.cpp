/*
 * Checks the arithmetic that ties a visible range of points to pixels. A view is laid out by
 * initScaling, then changed by gestures, each a scaleStart followed by a scaleUpdate, or by scroll
 * and resize. Start, end, scale and offset describe the same view, so the tests check that they
 * still agree after a change and that the range stays within the track.
 */
#include <gtest/gtest.h>

#include "audio/WaveformZoom.h"

namespace {

// An odd count makes the last index 1000, so the whole track at 500 pixels has a scale of exactly
// 0.5 pixels per point.
constexpr qint64 kPoints = 1001;
constexpr double kWidth = 500;

WaveformZoom whole() {
    WaveformZoom z;
    z.initScaling(kWidth, kPoints);
    return z;
}

// A view of 100 points around the middle of the track.
WaveformZoom zoomedIn() {
    WaveformZoom z = whole();
    z.scaleStart(250);
    // The factor multiplies the scale held at scaleStart: 0.5 becomes 5 pixels per point, so 500
    // pixels show 100 points. Point 500 stays at x = 250, which puts the start 50 points earlier,
    // at 450.
    z.scaleUpdate(10.0, 250, kPoints);
    return z;
}

}  // namespace

TEST(WaveformZoom, StartsShowingTheWholeTrack) {
    const WaveformZoom z = whole();
    EXPECT_TRUE(z.initialised);
    EXPECT_EQ(z.start, 0);
    EXPECT_EQ(z.end, kPoints - 1);
    EXPECT_DOUBLE_EQ(z.scale, 0.5);
    EXPECT_DOUBLE_EQ(z.offset, 0.0);
    EXPECT_DOUBLE_EQ(z.pointsPerPixel(), 2.0);

    WaveformZoom none;
    none.initScaling(kWidth, 1);
    EXPECT_FALSE(none.initialised) << "one point has no range to spread";
    EXPECT_FALSE(none.indexAt(10)) << "taps before the first layout are ignored";
    EXPECT_DOUBLE_EQ(none.pointsPerPixel(), 0.0);
}

TEST(WaveformZoom, PinchZoomsAroundTheFocalPoint) {
    const WaveformZoom z = zoomedIn();
    EXPECT_EQ(z.start, 450);
    EXPECT_EQ(z.end, 550);
    EXPECT_EQ(*z.indexAt(250), 500) << "the point under the fingers stays under them";
    EXPECT_EQ(*z.indexAt(0), 450);
    // 499 / 5 is 99.8, and the fraction is dropped: 450 + 99 = 549.
    EXPECT_EQ(*z.indexAt(499), 549);
}

TEST(WaveformZoom, DraggingPansAndStopsAtBothEndsOfTheTrack) {
    struct Case {
        const char* name;
        double fromX, toX;
        qint64 start, end;
    };
    const Case cases[] = {
        {"drag right by 100 px shows 20 points earlier", 100, 200, 430, 530},
        {"drag far right stops at the first point", 0, 5000, 0, 100},
        {"drag far left is pinned to the last point", 5000, 0, 900, 1000},
    };
    for (const auto& c : cases) {
        WaveformZoom z = zoomedIn();
        z.scaleStart(c.fromX);
        // A factor of 1 leaves the scale at 5, so only the finger's travel counts: 100 pixels move
        // the view by 20 points.
        z.scaleUpdate(1.0, c.toX, kPoints);
        EXPECT_EQ(z.start, c.start) << c.name;
        EXPECT_EQ(z.end, c.end) << c.name;
        EXPECT_LE(z.offset, 0.0) << c.name;
    }
}

TEST(WaveformZoom, PinchingOutPastTheWholeTrackStaysPinnedAndConsistent) {
    WaveformZoom z = zoomedIn();
    z.scaleStart(400);
    // 5 * 0.01 would be 0.05 pixels per point, far below the 0.5 at which the whole track already
    // fits.
    z.scaleUpdate(0.01, 400, kPoints);
    EXPECT_EQ(z.start, 0);
    EXPECT_EQ(z.end, kPoints - 1);
    // The next drag goes on from what is shown, not from the view before the pinch.
    z.scaleStart(100);
    z.scaleUpdate(1.0, 150, kPoints);
    EXPECT_EQ(z.start, 0);
    EXPECT_EQ(z.end, kPoints - 1);
}

TEST(WaveformZoom, OverviewTapCentresTheRangeKeepingItsSpanInsideTheTrack) {
    struct Case {
        const char* name;
        double x;
        qint64 start, end;
    };
    // Taps are measured on the whole track, not on the zoomed view: x = 3 of 500 is near point 6,
    // and centring 100 points there would start below 0, so the range shifts to 0 to 100.
    const Case cases[] = {
        {"middle", 251, 453, 553},
        {"near the start", 3, 0, 100},
        {"near the end", 499, 900, 1000},
    };
    for (const auto& c : cases) {
        WaveformZoom z = zoomedIn();
        z.scroll(c.x, kPoints);
        EXPECT_EQ(z.start, c.start) << c.name;
        EXPECT_EQ(z.end, c.end) << c.name;
        // A later drag needs an offset that matches the new start; at scale 5 a start of 453 means
        // -2265.
        EXPECT_DOUBLE_EQ(z.offset, -z.scale * double(z.start)) << c.name;
    }
}

TEST(WaveformZoom, ANewBandWidthKeepsTheRangeAndTapsMatchTheNewWidth) {
    WaveformZoom z = zoomedIn();
    z.resize(1000);
    EXPECT_EQ(z.start, 450);
    EXPECT_EQ(z.end, 550);
    // The same 100 points now fill 1000 pixels, so the scale is 10 and 999 / 10 gives 99 points
    // past 450. The old scale of 5 would give 649.
    EXPECT_EQ(*z.indexAt(999), 549) << "a tap at the right edge is the last visible point";
    EXPECT_DOUBLE_EQ(z.pointsPerPixel(), 0.1);
}
