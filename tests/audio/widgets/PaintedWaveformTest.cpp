/*
 * Drives the painted waveform with synthetic mouse and wheel events and checks its timing, zoom,
 * event lines and draggable markers. A test adds events to the track, opens a controller on it and
 * passes that to show(), which wires callbacks that record into the fixture's members and then
 * feeds in the points. Results are read back from the zoom range, the markers and the two
 * painters: painter(false) for the zoom band and painter(true) for the overview. After a change of
 * the shown event type or play position the tests call rebuild() before they look.
 */
#include <QApplication>
#include <QWheelEvent>

#include "UI/WidgetEvents.h"
#include "audio/AutomationFixture.h"
#include "audio/WaveformData.h"
#include "audio/widgets/PaintedWaveform.h"
#include "audio/widgets/WaveformMarker.h"
#include "audio/widgets/WaveformPainter.h"

namespace {

// A 60 s track of 6001 points over a 600 px band: 10 points per pixel, and a tenth of a
// point per millisecond.
class PaintedWaveformTest : public AutomationFixture {
protected:
    // The last index is 6000, so the full view spans 6000 points over 600 px, exactly 10 per
    // pixel.
    static constexpr qint64 kPoints = 6001;

    void SetUp() override {
        AutomationFixture::SetUp();
        track = makeTrack();
    }

    // The view works on the caller's controller, so tests declare the controller first and it is
    // destroyed last. The size and one round of events come before the data, so the bands have
    // their width when rebuild() works out points per pixel.
    std::unique_ptr<PaintedWaveform> show(AutomationController& c, qint64 points = kPoints) {
        PaintedWaveform::Callbacks calls;
        calls.onTap = [this](qint64 i) { taps.push_back(i); };
        calls.onMarkerChanged = [this] { ++markerChanges; };
        calls.timingData = [this](double ppp, double ppms) {
            pointsPerPixel = ppp;
            pointsPerMs = ppms;
        };
        auto v = std::make_unique<PaintedWaveform>(c, colors, std::move(calls));
        // The parentheses make a vector of that many ones, not a list of two numbers. With 0
        // points the data is there but empty.
        data = std::make_shared<WaveformData>(std::make_shared<std::vector<int>>(points, 1));
        data->setUpdate();
        v->resize(600, 300);
        v->show();
        QApplication::processEvents();
        v->setData(data);
        v->rebuild();
        return v;
    }

    // Sorts after each insertion, so tests may add events in any order. The returned pointer is
    // the object in the track, and a test can watch its time change.
    AutomationEventPtr event(qint64 ms, AutomationEventType type, const QString& uuid = {}) {
        auto e = std::make_shared<AutomationEvent>(ms, type);
        e->setPresetUuid(uuid);
        track->automation.events.push_back(e);
        track->automation.sortEvents();
        return e;
    }

    QString presetOnChannel(int channel, const QString& name) {
        // Starts from a minimal preset and overwrites its channel, which is what picks the line
        // colour.
        Json map = *json_util::parse(
            std::string(R"({"channel":0,"product_id":"mighty_plug_pro","version":0})"));
        map["channel"] = channel;
        return PresetsStorage::instance().savePreset(map, name, "Tests");
    }

    // Drags a marker by dx pixels, the way the mouse would.
    static void drag(WaveformMarker* m, double dx) {
        // The grab point is kept in global coordinates because the marker may move under the
        // pointer. Each step maps it back into the marker at that moment; a fixed local point
        // would add the marker's own movement to the drag. With dx = -100 the steps are -25, -50,
        // -75 and -100.
        const QPointF from = m->mapToGlobal(QPointF(WaveformMarker::kHalfWidth, 30));
        widget_events::press(m, m->mapFromGlobal(from));
        for (int step = 1; step <= 4; ++step)
            widget_events::move(m, m->mapFromGlobal(from + QPointF(dx * step / 4, 0)));
        widget_events::release(m, m->mapFromGlobal(from + QPointF(dx, 0)));
    }

    JamTrackPtr track;
    std::shared_ptr<WaveformData> data;
    // Looked up by channel number: channel 1 is yellow, and 4 is the first without a colour.
    std::vector<QColor> colors = {Qt::green, Qt::yellow, Qt::red, Qt::white};
    std::vector<qint64> taps;
    int markerChanges = 0;
    double pointsPerPixel = 0, pointsPerMs = 0;
};

TEST_F(PaintedWaveformTest, ReportsTimingAndTheTappedPointIndex) {
    auto c = open(track);
    auto v = show(*c);
    EXPECT_DOUBLE_EQ(pointsPerPixel, 10.0);
    // Counts 6001 points over 60000 ms, so it is slightly more than a tenth.
    EXPECT_DOUBLE_EQ(pointsPerMs, double(kPoints) / 60000.0);

    // Press and release at one spot make a tap: 300 px at 10 points per pixel is index 3000.
    widget_events::press(v->zoomBand(), {300, 40});
    widget_events::release(v->zoomBand(), {300, 40});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], 3000);

    // A drag on the zoom band pans and is no tap.
    v->zoomBy(10.0, 300);
    // Zoomed in tenfold, the view has room to pan. Dragging to the right pulls earlier points into
    // sight, so the start falls.
    const qint64 before = v->zoom().start;
    widget_events::press(v->zoomBand(), {300, 40});
    widget_events::move(v->zoomBand(), {400, 40});
    widget_events::release(v->zoomBand(), {400, 40});
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(v->zoom().start, before - 100) << "100 px at 1 point per pixel";
    EXPECT_DOUBLE_EQ(pointsPerPixel, 1.0) << "the timing follows the zoom";

    // The overview moves the visible range under the pointer.
    widget_events::press(v->overviewBand(), {600 - 1, 10});
    widget_events::release(v->overviewBand(), {600 - 1, 10});
    // The range stops at the last index, 6000, not at the point count.
    EXPECT_EQ(v->zoom().end, kPoints - 1);
}

TEST_F(PaintedWaveformTest, TheWheelZoomsAroundThePointerAndASidewaysScrollPans) {
    auto c = open(track);
    auto v = show(*c);
    // The angle delta counts 120 per wheel notch, and the pixel delta is left empty. sendEvent()
    // delivers at once, so the zoom can be read straight after the call.
    auto wheel = [&](QPoint delta, double x) {
        QWheelEvent ev(QPointF(x, 40), v->zoomBand()->mapToGlobal(QPointF(x, 40)), QPoint(), delta,
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->zoomBand(), &ev);
    };
    // Index 1500 in the full view. It must be read before the zoom changes.
    const qint64 under = *v->zoom().indexAt(150);
    wheel({0, 480}, 150);  // four notches in: about twice as close
    EXPECT_LT(v->zoom().end - v->zoom().start, 6000 / 2);
    EXPECT_NEAR(double(*v->zoom().indexAt(150)), double(under), 1.0)
        << "the point under the pointer stays there";
    const qint64 start = v->zoom().start;
    // Needs the zoomed-in view from above, as the full view has nothing further to scroll to.
    wheel({-120, 0}, 150);
    EXPECT_GT(v->zoom().start, start) << "a sideways scroll moves the view";
    // Forty notches out is far more than needed, so this also checks that the range is held to the
    // track.
    wheel({0, -4800}, 150);
    EXPECT_EQ(v->zoom().start, 0) << "zooming far out shows the whole track";
    EXPECT_EQ(v->zoom().end, kPoints - 1);
}

TEST_F(PaintedWaveformTest, NeighbouringPresetLabelsStepDownOverThreeRows) {
    // One second is about 100 points, or 10 px, so the labels would lie on top of each other in
    // one row.
    for (int i = 1; i <= 4; ++i) event(i * 1000, AutomationEventType::preset, storePreset(10 * i));
    event(2500, AutomationEventType::loop);  // not shown with presets: takes no row
    auto c = open(track);
    auto v = show(*c);
    const auto lines = v->painter(false).eventLines(v->zoomBand()->size());
    ASSERT_EQ(lines.size(), 4u);
    std::vector<int> rows;
    for (const auto& l : lines) rows.push_back(l.row);
    // The fourth label starts over at row 0. Had the loop event at 2.5 s taken a row, the result
    // would be 0, 1, 0, 1.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(lines[0].label, "Gain 10");
    EXPECT_EQ(lines[3].label, "Gain 40");
    EXPECT_TRUE(v->painter(true).eventLines(v->overviewBand()->size())[0].label.isEmpty())
        << "the overview carries no labels";
}

// A line and its marker show one colour: the model's channel colour the editor hands
// over (not a fixed table of its own), or grey.
TEST_F(PaintedWaveformTest, LinesAndMarkersTakeTheModelsChannelColourOrGrey) {
    struct Case {
        const char* name;
        AutomationEventType type;
        int channel;  // -1: no preset; -2: a preset that is gone
        QColor color;
    };
    const QColor grey = WaveformPainter::kGreyEvent;
    const Case cases[] = {
        {"preset on channel 1", AutomationEventType::preset, 1, Qt::yellow},
        {"preset without a preset", AutomationEventType::preset, -1, grey},
        {"preset that is gone", AutomationEventType::preset, -2, grey},
        {"channel beyond the model's colours", AutomationEventType::preset, 5, grey},
        {"channel beyond every colour list", AutomationEventType::preset, 9, grey},
        {"loop event", AutomationEventType::loop, -1, Qt::green},
    };
    for (const auto& k : cases) {
        track->automation.events.clear();
        track->loopEnable = true;
        track->useLoopPoints = true;
        // A channel of 0 or more stores a real preset, -2 gives an id that storage does not know,
        // and -1 leaves the event without an id.
        const QString uuid = k.channel >= 0    ? presetOnChannel(k.channel, k.name)
                             : k.channel == -2 ? QStringLiteral("no-such-preset")
                                               : QString();
        const auto e = event(10'000, k.type, uuid);
        auto c = open(track);
        auto v = show(*c);
        // Without this call the view shows preset events, and the loop case would find neither
        // line nor marker.
        v->setShownEventType(k.type);
        v->rebuild();
        const auto lines = v->painter(false).eventLines(v->zoomBand()->size());
        ASSERT_EQ(lines.size(), 1u) << k.name;
        EXPECT_EQ(lines[0].color, k.color) << k.name;
        if (k.type == AutomationEventType::loop) EXPECT_TRUE(lines[0].label.isEmpty()) << k.name;
        // The marker is checked apart from the line, as both must agree on the colour.
        ASSERT_EQ(v->markers().size(), 1u) << k.name;
        EXPECT_EQ(v->markers()[0]->color(), k.color) << k.name;
    }
}

TEST_F(PaintedWaveformTest, NoDurationOrNoPointsMeansNoMarkersNoPlayLineAndNoTaps) {
    struct Case {
        const char* name;
        bool opened;  // the player knows the duration
        qint64 points;
    };
    const Case cases[] = {{"duration not known yet", false, kPoints}, {"no points", true, 0}};
    for (const auto& k : cases) {
        taps.clear();
        track->automation.events.clear();
        event(10'000, AutomationEventType::preset, storePreset(20));
        // A controller that was never opened has no duration, so times cannot be turned into
        // points. In the other case the duration is known but there is nothing to map onto.
        auto c = k.opened ? open(track) : std::make_unique<AutomationController>(track);
        auto v = show(*c, k.points);
        // Asks for a play line on purpose, to show that it is left out.
        v->setPlayPosition(100);
        v->rebuild();
        EXPECT_TRUE(v->markers().empty()) << k.name;
        EXPECT_FALSE(v->painter(true).playLine(v->overviewBand()->size())) << k.name;
        EXPECT_FALSE(v->painter(false).playLine(v->zoomBand()->size())) << k.name;
        EXPECT_TRUE(v->painter(false).eventLines(v->zoomBand()->size()).empty()) << k.name;
        widget_events::press(v->zoomBand(), {300, 40});
        widget_events::release(v->zoomBand(), {300, 40});
        EXPECT_TRUE(taps.empty()) << k.name;
        v->grab();  // paints without dividing by zero
    }
}

// A marker is dragged by the pixels moved, and held to the track: past either end it
// stops there, where it still fires and can still be picked up.
TEST_F(PaintedWaveformTest, DraggingAMarkerMovesItsTimeWithinTheTrack) {
    const qint64 endMs = factory.defaultSource.durationUs / 1000;
    struct Case {
        const char* name;
        double dx;
        std::optional<qint64> clampedTo;
    };
    // 100 px are 1000 points, or 9998 ms, so "left" ends at 20002 ms. 400 px to the left would
    // give a negative time and 500 px to the right about 79992 ms, so those two are held to 0 and
    // to the end.
    const Case cases[] = {
        {"left", -100, std::nullopt},
        {"past the start", -400, 0},
        {"past the end", 500, endMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        track->automation.events.clear();
        markerChanges = 0;
        // At 5 s this event stays ahead of the dragged one in the first and last case. Dragging
        // past the start swaps the two.
        const auto early = event(5'000, AutomationEventType::preset, storePreset(10));
        const auto late = event(30'000, AutomationEventType::preset, storePreset(20));
        auto ctl = open(track);
        auto v = show(*ctl);
        ASSERT_EQ(v->markers().size(), 2u);
        WaveformMarker* m = v->markers()[1];
        ASSERT_EQ(m->event(), late);
        // x() is the marker's left edge, so its centre sits on the event: 30 s is at pixel 300.
        EXPECT_EQ(m->x(), qRound(30'000 * pointsPerMs / 10.0) - WaveformMarker::kHalfWidth);

        drag(m, c.dx);
        const qint64 moved = 30'000 + std::llround(c.dx * pointsPerPixel / pointsPerMs);
        EXPECT_EQ(late->time, c.clampedTo.value_or(moved));
        EXPECT_EQ(ctl->selectedEvent, late);
        EXPECT_EQ(markerChanges, 1) << "the drag end tells the editor once";
        const bool before = late->time < early->time;
        EXPECT_EQ(ctl->events().front(), before ? late : early) << "sorted at the end of the drag";
        // Looked up again after the drag, because sorting may have changed the place of the marker
        // in the list.
        const WaveformMarker* shown = v->markers()[before ? 0 : 1];
        EXPECT_GE(shown->x() + WaveformMarker::kHalfWidth, 0) << "on the strip";
        EXPECT_LE(shown->x() + WaveformMarker::kHalfWidth, v->width());
    }
}

TEST_F(PaintedWaveformTest, TappingAMarkerSelectsItsEvent) {
    const auto first = event(5'000, AutomationEventType::preset, storePreset(10));
    auto c = open(track);
    auto v = show(*c);
    WaveformMarker* m = v->markers()[0];
    const QPointF centre(WaveformMarker::kHalfWidth, 30);
    widget_events::press(m, centre);
    widget_events::release(m, centre);
    EXPECT_EQ(c->selectedEvent, first);
    // A tap selects without moving the event, yet it still reports one change.
    EXPECT_EQ(first->time, 5'000);
    EXPECT_EQ(markerChanges, 1);
    EXPECT_TRUE(v->markers()[0]->selected());
}

TEST_F(PaintedWaveformTest, AnEventOutsideTheVisibleRangeKeepsAMarkerButNoLine) {
    event(50'000, AutomationEventType::preset, storePreset(10));
    auto c = open(track);
    auto v = show(*c);
    v->zoomBy(10.0, 0);  // the first 6 s
    // At ten times zoom the view holds indices 0 to about 600, while the event lies near index
    // 5001.
    EXPECT_TRUE(v->painter(false).eventLines(v->zoomBand()->size()).empty());
    EXPECT_EQ(v->painter(true).eventLines(v->overviewBand()->size()).size(), 1u);
    ASSERT_EQ(v->markers().size(), 1u);
    // At 1 point per pixel the marker is placed near x = 5001, far outside the 600 px strip,
    // instead of being dropped.
    EXPECT_GT(v->markers()[0]->x(), v->markerStrip()->width()) << "beyond the strip's right edge";
}

}  // namespace
