/*
 * Checks how a list of point levels becomes a drawn outline, first through the static buildPath
 * and then through an object that caches its zoom and overview outlines. The object reads a list
 * it shares with the test, so new values show only after setUpdate marks the caches stale and an
 * outline is asked for again. The last test maps a point index to an x position within a range.
 */
#include <gtest/gtest.h>

#include <QPainterPath>

#include "audio/WaveformData.h"
#include "utilities/DebugPrint.h"

namespace {

std::vector<QPointF> vertices(const QPainterPath& path) {
    std::vector<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) out.emplace_back(path.elementAt(i));
    return out;
}

std::shared_ptr<std::vector<int>> list(std::vector<int> values) {
    return std::make_shared<std::vector<int>>(std::move(values));
}

}  // namespace

TEST(WaveformData, OutlineSumsHalfPixelBucketsAndScalesToTheTallest) {
    // Four points across a band 2 wide: one point per half pixel (the first bucket is
    // empty, so its vertex falls on the start).
    const auto path = WaveformData::buildPath({0, 10, 0, 5}, 0, 4, QSizeF(2, 10));
    // The tallest bucket, 10, sets the scale: the bucket of 5 rises half of the height, to y = 5,
    // since y grows downwards and 10 is the baseline. Each vertex sits at the left edge of its
    // bucket, and the last one closes the outline at the full width.
    const std::vector<QPointF> expected = {{0, 10}, {0.5, 0}, {1, 10}, {1.5, 5}, {2, 10}};
    EXPECT_EQ(vertices(path), expected);
}

TEST(WaveformData, OutlineHasAtMostTwoVerticesPerPixelWhateverThePointCount) {
    const std::vector<int> many(441'000, 3);
    const auto path = WaveformData::buildPath(many, 0, qint64(many.size()), QSizeF(400, 80));
    // 400 pixels give 800 half-pixel buckets, plus one vertex each for the start and the end.
    EXPECT_LE(path.elementCount(), 2 * 400 + 2);
    double top = 80;
    for (const QPointF& v : vertices(path)) top = std::min(top, v.y());
    EXPECT_DOUBLE_EQ(top, 0.0) << "the tallest bucket reaches the top of the band";
}

TEST(WaveformData, SilenceAndEmptyRangesDrawAFlatLine) {
    struct Case {
        const char* name;
        std::vector<int> points;
        qint64 begin, end;
        QSizeF size;
    };
    const Case cases[] = {
        {"nothing decoded yet", std::vector<int>(100, 0), 0, 100, {50, 20}},
        {"no points", {}, 0, 0, {50, 20}},
        {"empty range", {1, 2, 3}, 2, 2, {50, 20}},
        {"no width", {1, 2, 3}, 0, 3, {0, 20}},
    };
    for (const auto& c : cases) {
        const auto path = WaveformData::buildPath(c.points, c.begin, c.end, c.size);
        for (const QPointF& v : vertices(path)) {
            EXPECT_TRUE(std::isfinite(v.y())) << c.name;
            // The baseline is y = 20, the height of the band. An all-zero list has a tallest sum
            // of 0, so scaling by it unguarded would give a y that is not finite.
            EXPECT_DOUBLE_EQ(v.y(), 20.0) << c.name;
        }
    }
}

TEST(WaveformData, ZoomRangeSpansAtLeastFiftyPointsAndStopsNearTheEnd) {
    struct Case {
        const char* name;
        qint64 start, end;
        qint64 builtStart, builtEnd;
        // Null when the case makes no demand on the console text.
        const char* debugLine;
    };
    const Case cases[] = {
        {"whole track", 0, 999, 0, 999, nullptr},
        {"narrow range widened to 50", 100, 110, 100, 150, nullptr},
        {"negative start", -20, 30, 0, 50, nullptr},
        {"end past the list", 900, 5000, 900, 999, nullptr},
        {"start too far", 990, 995, 980, 999, "from frame is too far at 990"},
    };
    for (const auto& c : cases) {
        // The console is one shared instance, so text from an earlier case could otherwise satisfy
        // this one.
        DebugConsole::instance().clear();
        WaveformData data(list(std::vector<int>(1000, 1)));
        data.setUpdate();
        // The cached bounds are read after this call because it is what builds the zoom outline.
        // With 1000 points the last index is 999, so 900 to 5000 becomes 900 to 999.
        data.path(QSizeF(100, 40), c.start, c.end);
        EXPECT_EQ(data.cachedStart(), c.builtStart) << c.name;
        EXPECT_EQ(data.cachedEnd(), c.builtEnd) << c.name;
        if (c.debugLine)
            EXPECT_TRUE(DebugConsole::instance().text().contains(c.debugLine)) << c.name;
    }
}

TEST(WaveformData, OutlinesFollowTheSharedListAfterEachUpdate) {
    auto points = list(std::vector<int>(200, 0));
    WaveformData data(points);
    data.setUpdate();
    const QSizeF size(100, 40);
    const auto flatZoom = data.path(size, 0, 100);
    const auto flatOverview = data.overallPath(size);

    // The decoder fills the very list the waveform reads.
    for (int i = 0; i < 100; ++i) (*points)[size_t(i)] = i % 7;
    EXPECT_EQ(data.path(size, 0, 100), flatZoom) << "no update yet: the cached outline stays";
    data.setUpdate();
    // The zoom band paints first here; the overview must still see the update.
    EXPECT_NE(data.path(size, 0, 100), flatZoom);
    // Each outline has to notice the update by itself: one stale flag cleared by the zoom call
    // above would leave this one flat.
    EXPECT_NE(data.overallPath(size), flatOverview);
}

TEST(WaveformData, VerticalLineHoldsTheIndexInsideTheList) {
    WaveformData data(list(std::vector<int>(101, 1)));
    struct Case {
        qint64 index, from, to;
        double x;
    };
    // x is the width times the index's share of the range: 75 in 50 to 100 is 25/50 of 200, so
    // 100. Indexes outside end at an edge, -5 at 0 and 500 at 200.
    const Case cases[] = {{50, 0, 100, 100},  {0, 0, 100, 0}, {-5, 0, 100, 0}, {500, 0, 100, 200},
                          {75, 50, 100, 100}, {10, 10, 10, 0} /* no range: no division */};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(data.verticalLine(QSizeF(200, 10), c.index, c.from, c.to), c.x)
            << c.index << " in " << c.from << ".." << c.to;
}
