/*
 * Drives the song editor page through its widgets, with a scripted decoder and a fake player
 * standing in for the platform's audio, on a virtual clock. A fixture installs the decoder, puts
 * one track in the library and makes a window; a test then adjusts the script or the track, opens
 * the editor, taps or clicks, and checks the track's events, the editor's state and the file
 * written after closing. The decoder script is shared between the test and each fake channel, so a
 * test can steer a decode before it starts and inspect it after the channel is gone. Time moves
 * when a test advances or settles the clock, so anything the page does later needs one of those
 * calls before it is checked.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <deque>

#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/jamTracks/AudioEditor.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/AutomationFixture.h"
#include "audio/WaveformData.h"
#include "audio/trackdata/TrackData.h"
#include "audio/widgets/EditorPanels.h"
#include "audio/widgets/PaintedWaveform.h"
#include "audio/widgets/WaveformMarker.h"
#include "audio/widgets/WaveformPainter.h"
#include "audio_waveform/WaveformDecoderChannel.h"

namespace {

// What the fake native half of the decoder does and what it was asked.
struct DecodeScript {
    // In microseconds, while the editor and the events count in milliseconds: 60,000,000 here is
    // the 60,000 ms used in the checks.
    qint64 durationUs = 60'000'000;
    qint64 rate = 1000;  // 60 s: step 6, 10,000 points
    // Ten buffers of 1,000 values give 10,000 values, as many as the waveform has points, so a
    // decode that runs through leaves the waveform ready.
    int buffers = 10;
    int valuesPerBuffer = 1000;
    bool failDuration = false;
    // Holds every answer to "next" until released (a decode still running).
    bool hold = false;
    // Each held answer carries its own callback and a share of the script, so it can still be
    // called once the channel that took the question has been destroyed.
    std::vector<std::function<void()>> held;
    QString opened;
    int nextCalls = 0;
    int closes = 0;
    // Set by the channel's destructor. It can be read afterwards because the test holds the script
    // too.
    bool destroyed = false;
};

// Answers on a later turn of the (virtual) event loop, as the real half does.
class FakeDecodeChannel final : public WaveformDecoderChannel {
public:
    explicit FakeDecodeChannel(std::shared_ptr<DecodeScript> s) : _s(std::move(s)) {}
    ~FakeDecodeChannel() override { _s->destroyed = true; }
    void open(const QString& a, StatusCallback done) override {
        _s->opened = a;
        later([done] { done(Status::success()); });
    }
    void duration(ResultCallback<qint64> done) override {
        // The answer captures the script and not the channel: it runs on a later turn, when the
        // channel may already have been deleted.
        auto s = _s;
        later([s, done] {
            done(s->failDuration ? Result<qint64>::failure("no duration")
                                 : Result<qint64>::success(s->durationUs));
        });
    }
    void sampleRate(ResultCallback<qint64> done) override {
        auto s = _s;
        later([s, done] { done(Result<qint64>::success(s->rate)); });
    }
    void next(ResultCallback<Buffer> done) override {
        auto s = _s;
        // The number is taken when the question is asked, not when it is answered, so an answer
        // held back still belongs to its own buffer.
        const int index = s->nextCalls++;
        auto answer = [s, done, index] {
            // An empty optional in a successful result marks the end of the data. With 10 buffers,
            // questions 0 to 9 get values and question 10 gets the end.
            if (index >= s->buffers) return done(Result<Buffer>::success(std::nullopt));
            std::vector<int> values(size_t(s->valuesPerBuffer));
            // A repeatable pattern from 0 to 299 that differs between buffers: value 10 of buffer
            // 2 is (370 + 22) % 300 = 92.
            for (size_t i = 0; i < values.size(); ++i) values[i] = int((i * 37 + index * 11) % 300);
            done(Result<Buffer>::success(std::move(values)));
        };
        if (s->hold)
            s->held.push_back(answer);
        else
            later(answer);
    }
    void close(StatusCallback done) override {
        ++_s->closes;
        later([done] { done(Status::success()); });
    }

private:
    // Passes the answer through the scheduler with no delay, so the caller has returned before its
    // callback runs. A test sees the result after the clock has run what is due, as settle() does.
    void later(std::function<void()> fn) {
        Scheduler::instance().singleShot(0, [fn = std::move(fn)] { fn(); });
    }
    std::shared_ptr<DecodeScript> _s;
};

// Holds what the tests share: the decoder script, the one track, the window the editor opens in
// and the outcome of the last save. Tests change the script or the track before openEditor(),
// because the decode starts and runs while the page opens.
class AudioEditorTest : public AutomationFixture {
protected:
    // Length of the waveform made from the default script. The expected times and positions are
    // worked out from it, so it has to change together with the script's duration and rate.
    static constexpr qint64 kPoints = 10'000;

    void SetUp() override {
        AutomationFixture::SetUp();
        TrackData::resetForTests();
        ASSERT_TRUE(TrackData::instance().loaded);
        auto s = script;
        // The factory takes its own share of the script, so channels made later read the same
        // object that the test goes on changing.
        WaveformDecoderChannel::setFactory([s]() -> std::unique_ptr<WaveformDecoderChannel> {
            return std::make_unique<FakeDecodeChannel>(s);
        });
        track = makeTrack();
        // The track is shared with the library, so events a test adds or the editor places are in
        // what saveTracks() writes. The checks find it as the first entry of the saved file.
        TrackData::instance().tracks.push_back(track);
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
    }
    void TearDown() override {
        // The window goes first and takes an open page with it; the flush then runs deletions
        // still waiting. Only after that are the decoder factory, the library and the base fixture
        // taken down, so no page outlives what it uses.
        window.reset();
        widget_events::flushDeletes();
        WaveformDecoderChannel::setFactory(nullptr);
        TrackData::resetForTests();
        AutomationFixture::TearDown();
    }

    // Opens the editor over the window the way the tracks page does, saving the
    // library when it has closed.
    AudioEditor* openEditor() {
        // Several tests open one editor after another on the same script. Without this reset the
        // second decode would start at question 11 or so, past the 10 buffers, and get the end of
        // the data at once.
        script->nextCalls = 0;
        auto* e = new AudioEditor(track);
        // Connected before the page opens, so no way of closing it can be missed. The save reports
        // back later, and savedTracks() waits for that report.
        QObject::connect(e, &WindowPage::closed, [this] {
            TrackData::instance().saveTracks([this](const Status& s) { saved = s; });
        });
        WindowPage::open(window.get(), e);
        window->show();
        settle();
        return e;
    }
    // Lets work pass between the two queues: the clock delivers answers that are due, Qt handles
    // the events and layouts that follow from them, and the clock then runs timers started
    // meanwhile. It doesn't move time forward, so timers with a real delay stay pending.
    void settle() {
        world.clock.runDue();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        world.clock.runDue();
    }

    // Stores a preset whose cabinet level is chosen by the test, so the level found later on an
    // event can be traced to it. Returns the identifier that events keep as their preset id.
    QString presetWithCabinet(double level, const QString& name = "Crunch") {
        Json map = *json_util::parse(std::string(R"({"channel":2,"product_id":"mighty_plug_pro",
            "version":0,"volume":6.0,"amp":{"fx_type":4,"enabled":true,"gain":50.0,
            "master":80.0,"tone":68.0},"cabinet":{"fx_type":1,"enabled":true,"level":0.0}})"));
        map["cabinet"]["level"] = level;
        return PresetsStorage::instance().savePreset(map, name, "Tests");
    }

    // Taps the zoom band at x; returns the time in ms that point stands for.
    qint64 tapZoom(AudioEditor* e, double x) {
        QWidget* band = e->waveform()->zoomBand();
        const auto& z = e->waveform()->zoom();
        // Turns a pixel into a point of the waveform, rounded down. If a band 900 wide showed all
        // 10,000 points, x = 300 would give point 3333, and the return below would make that
        // 19,998 ms. It is worked out before the tap, so a zoom changed by the tap could not alter
        // the expected time.
        const auto index = qint64(std::floor(x / z.width * double(z.end - z.start) + z.start));
        widget_events::press(band, {x, 20});
        widget_events::release(band, {x, 20});
        settle();
        // Assumes the default 60 s script and its 10,000 points. A test with another length can't
        // use this result as the expected time.
        return std::llround(double(index) / double(kPoints) * 60'000.0);
    }

    // Waits for the save started by closing the page, then reads the library file back, so the
    // checks see what was written and not what is in memory. The page must have been closed first,
    // and a result left from an earlier save must have been cleared, or the wait ends at once.
    Json savedTracks() {
        EXPECT_TRUE(spinUntil([&] {
            world.clock.runDue();
            return saved.has_value();
        }));
        QFile f(TrackData::instance().tracksFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return *json_util::parse(f.readAll().toStdString());
    }

    std::shared_ptr<DecodeScript> script = std::make_shared<DecodeScript>();
    JamTrackPtr track;
    std::unique_ptr<QWidget> window;
    // Empty until a save has reported back, which is how savedTracks() knows that the file is
    // ready to read.
    std::optional<Status> saved;
};

TEST_F(AudioEditorTest, APresetEventPlacedByATapIsSavedWithItsPresetAndCabinetLevel) {
    const QString uuid = presetWithCabinet(-4.5);
    AudioEditor* e = openEditor();
    EXPECT_EQ(e->title(), "Song editor");
    EXPECT_EQ(script->opened, "/music/song.wav");
    ASSERT_TRUE(e->waveformData());
    EXPECT_EQ(e->waveformData()->length(), kPoints);
    EXPECT_TRUE(e->waveformData()->ready());
    EXPECT_FALSE(e->banner()->isVisibleTo(e));

    // This only arms the editor: no event exists until the band is tapped, and the state goes from
    // play to insert and back to play with that tap.
    e->insertPreset(PresetsStorage::instance().findPresetByUuid(uuid));
    EXPECT_EQ(e->state(), EditorState::insert);
    EXPECT_TRUE(e->banner()->isVisibleTo(e));
    EXPECT_EQ(e->banner()->text(), "Tap here to insert event");
    EXPECT_TRUE(e->cancelButton()->isVisibleTo(e));
    EXPECT_FALSE(e->presetsPanel()->isVisibleTo(e)) << "Cancel takes the panels' place";

    const qint64 ms = tapZoom(e, 300);
    EXPECT_EQ(e->state(), EditorState::play);
    EXPECT_FALSE(e->banner()->isVisibleTo(e));
    ASSERT_EQ(track->automation.events.size(), 1u);
    const AutomationEventPtr placed = track->automation.events[0];
    EXPECT_EQ(placed->time, ms);
    EXPECT_GT(ms, 0);
    // The new event is left selected, so the step buttons and the panel's buttons act on it
    // straight away.
    EXPECT_EQ(e->automation().selectedEvent, placed);
    ASSERT_EQ(e->waveform()->markers().size(), 1u) << "the new event has its marker";

    e->backButton()->click();
    settle();
    const Json tracks = savedTracks();
    ASSERT_TRUE(saved->ok());
    // The saved list has one entry ahead of the track's own events, so the event at index 0 in
    // memory is found at index 1 here.
    const Json& ev = tracks.at(0).at("events").at(1);
    EXPECT_EQ(ev.at("time").get<qint64>(), ms);
    EXPECT_EQ(ev.at("preset_id").get<std::string>(), uuid.toStdString());
    // The test never sets the level on the event itself: -4.5 can only have come from the preset's
    // cabinet when the event was placed.
    EXPECT_DOUBLE_EQ(ev.at("cab_level").get<double>(), -4.5);
    EXPECT_EQ(ev.at("type").get<int>(), 0);
}

// Many MP3s tell the player their length only once they play; the decoder has measured
// it before the list is made. Until Play the editor takes its length from there: the
// markers show and the taps store what they should, paused.
TEST_F(AudioEditorTest, ATrackWhoseLengthOnlyTheDecoderKnowsTakesMarkersAndTapsBeforePlay) {
    // A negative duration makes the fake player report none, while the decoder script still says
    // 60 s.
    factory.defaultSource.durationUs = -1;
    const QString uuid = presetWithCabinet(0.0);
    addEvent(track, 10'000, AutomationEventType::preset, uuid);
    AudioEditor* e = openEditor();
    ASSERT_FALSE(e->automation().player().duration()) << "the player does not know it yet";
    ASSERT_TRUE(e->waveformData());
    ASSERT_EQ(e->waveform()->markers().size(), 1u) << "the event at 10 s has its marker";
    // The painter given false draws the zoomed part; given true, it draws the overview of the
    // track. An event line needs a track length to be placed, so one line shows that the decoder's
    // length was used.
    EXPECT_EQ(
        e->waveform()->painter(false).eventLines(QSizeF(e->waveform()->zoom().width, 100)).size(),
        1u);

    e->insertPreset(PresetsStorage::instance().findPresetByUuid(uuid));
    const qint64 ms = tapZoom(e, 300);
    EXPECT_EQ(e->state(), EditorState::play) << "the banner goes";
    ASSERT_EQ(track->automation.events.size(), 2u);
    // Goes through the selection and not an index, so the check doesn't depend on where the new
    // event was put in the list.
    EXPECT_EQ(e->automation().selectedEvent->time, ms);

    e->useLoopPoints(true);
    // The first tap sets the start and the second the end. The test taps from left to right, so
    // the two points come back in the order of the taps.
    const qint64 loopStart = tapZoom(e, 100);
    const qint64 loopEnd = tapZoom(e, 500);
    EXPECT_EQ(e->state(), EditorState::play);
    EXPECT_TRUE(track->useLoopPoints);
    const auto points = e->automation().getLoopPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->time, loopStart);
    EXPECT_EQ(points[1]->time, loopEnd);
    EXPECT_FALSE(e->automation().playing()) << "nothing had to play for it";
}

TEST_F(AudioEditorTest, DuplicateInsertCopiesTheEventToTheTappedTime) {
    const QString uuid = presetWithCabinet(2.0);
    addEvent(track, 1000, AutomationEventType::preset, uuid);
    // The override differs from the preset's own level of 2.0. Finding 3.5 on the copy proves that
    // it was taken from the event and not read from the preset again.
    track->automation.events[0]->cabOverride = true;
    track->automation.events[0]->cabLevel = 3.5;
    AudioEditor* e = openEditor();
    e->duplicateEvent(track->automation.events[0]);
    EXPECT_EQ(e->state(), EditorState::duplicateInsert);
    const qint64 ms = tapZoom(e, 600);
    EXPECT_EQ(e->state(), EditorState::play);
    ASSERT_EQ(track->automation.events.size(), 2u);
    const AutomationEventPtr copy = track->automation.events[1];
    EXPECT_EQ(copy->time, ms);
    EXPECT_EQ(copy->presetId, uuid);
    EXPECT_TRUE(copy->cabOverride);
    EXPECT_DOUBLE_EQ(copy->cabLevel, 3.5);
    EXPECT_EQ(e->automation().selectedEvent, copy);
}

TEST_F(AudioEditorTest, LoopPointsAreAskedForWithTwoTaps) {
    enum class Then { secondTap, cancel, leave };
    // One way through the switch: the loop events there at the start, the switch's new position,
    // what the user does after the first tap, and what must be left. The "then" step is carried
    // out only when the switch asked for taps.
    struct Case {
        const char* name;
        int loopEventsBefore;
        bool switchOn;
        Then then;
        EditorState afterSwitch;
        size_t loopEventsAfter;
        bool useLoopPointsAfter;
    };
    // Cancelling, or leaving the page, puts the loop settings back as they were: never
    // "Use Loop Points" on without its two points.
    const Case cases[] = {
        {"one stray loop event is dropped and two taps asked for", 1, true, Then::secondTap,
         EditorState::insertLoop1, 2, true},
        {"Cancel after the first tap removes every loop event", 0, true, Then::cancel,
         EditorState::insertLoop1, 0, false},
        {"leaving after the first tap keeps no loop event", 0, true, Then::leave,
         EditorState::insertLoop1, 0, false},
        {"two loop points are kept", 2, true, Then::secondTap, EditorState::play, 2, true},
        {"switching off drops a stray one and asks nothing", 1, false, Then::secondTap,
         EditorState::play, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        track->automation.events.clear();
        // Starts from the opposite of the wanted position, so that the switch really changes
        // something in each case.
        track->useLoopPoints = !c.switchOn;
        track->loopEnable = true;
        // Puts the stray or existing points at 2,000 ms and 7,000 ms.
        for (int i = 0; i < c.loopEventsBefore; ++i)
            addEvent(track, 2000 + i * 5000, AutomationEventType::loop);
        AudioEditor* e = openEditor();
        // A count other than zero, so that a counter put back to 3 can be told from one that was
        // started again at 0.
        e->automation().loopCounter = 3;
        e->useLoopPoints(c.switchOn);
        EXPECT_EQ(e->state(), c.afterSwitch);
        bool closed = false;
        if (c.afterSwitch == EditorState::insertLoop1) {
            // Any stray point is already gone when the first tap is asked for. Otherwise the two
            // taps would leave three loop events.
            EXPECT_TRUE(e->automation().getLoopPoints().empty());
            EXPECT_TRUE(e->banner()->isVisibleTo(e));
            EXPECT_EQ(e->banner()->text(), "Tap here to insert loop start");
            EXPECT_FALSE(track->useLoopPoints) << "not on before its points are";
            tapZoom(e, 100);
            EXPECT_EQ(e->state(), EditorState::insertLoop2);
            EXPECT_EQ(e->banner()->text(), "Tap here to insert loop end");
            ASSERT_EQ(e->waveform()->markers().size(), 1u) << "the start shows where it went";
            EXPECT_EQ(e->waveform()
                          ->painter(false)
                          .eventLines(QSizeF(e->waveform()->zoom().width, 100))
                          .size(),
                      1u);
            switch (c.then) {
                case Then::secondTap:
                    tapZoom(e, 500);
                    break;
                case Then::cancel:
                    e->cancelButton()->click();
                    settle();
                    break;
                case Then::leave:
                    e->back();
                    widget_events::flushDeletes();
                    // The flush has deleted the editor, so nothing after the switch may use the
                    // pointer. This flag also skips the closing at the end of the round.
                    closed = true;
                    break;
            }
            if (!closed) EXPECT_EQ(e->state(), EditorState::play);
        }
        const auto& events = track->automation.events;
        EXPECT_EQ(size_t(std::count_if(
                      events.begin(), events.end(),
                      [](const auto& ev) { return ev->type == AutomationEventType::loop; })),
                  c.loopEventsAfter);
        EXPECT_EQ(track->useLoopPoints, c.useLoopPointsAfter);
        if (closed) continue;
        // The rounds that don't cancel expect 0, including the two in which the switch asks for
        // nothing. The round that leaves the page has no editor to ask and has already moved on.
        EXPECT_EQ(e->automation().loopCounter, c.then == Then::secondTap ? 0 : 3)
            << "the count of the loop as it was";
        e->closePage();
        widget_events::flushDeletes();
    }
}

// Every way out of the editor while a loop point waits for its pair puts the loop
// settings back as they were, in memory and in the file the tracks page saves: the
// back arrow, the Escape and Go Back keys (the navigator's back), closing the window
// (every page asked in turn), leaving without asking (the window's last step when the
// amplifier would not let go), and the window going with the page still open.
TEST_F(AudioEditorTest, EveryWayOutWhileSettingLoopPointsKeepsTheLoopAsItWas) {
    enum class Way { backArrow, backKey, closingTheWindow, withoutAsking, windowGoes };
    const struct {
        const char* name;
        Way way;
    } ways[] = {
        {"the back arrow", Way::backArrow},
        {"Escape or the system back key", Way::backKey},
        {"closing the window", Way::closingTheWindow},
        {"leaving without asking", Way::withoutAsking},
        {"the window going", Way::windowGoes},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        // A round that destroyed the window leaves none for the next, so one is made here and the
        // ways can stand in any order.
        if (!window) {
            window = std::make_unique<QWidget>();
            window->resize(900, 700);
        }
        track->automation.events.clear();
        track->useLoopPoints = false;
        track->loopEnable = true;
        // Clears the outcome of the previous round. Otherwise savedTracks() would return at once
        // and read the file written for the way before.
        saved.reset();
        AudioEditor* e = openEditor();
        e->useLoopPoints(true);
        ASSERT_EQ(e->state(), EditorState::insertLoop1);
        tapZoom(e, 100);
        // One loop point is now in the track with its partner still missing, which is the state
        // each way out has to undo.
        ASSERT_EQ(e->state(), EditorState::insertLoop2);
        switch (w.way) {
            case Way::backArrow:
                e->backButton()->click();
                break;
            case Way::backKey:
                ASSERT_FALSE(PageNavigator::shownIn(window.get()).isEmpty());
                PageNavigator::shownIn(window.get()).first()->back();
                break;
            case Way::closingTheWindow:
                // The answer handed to the callback is ignored: the events and the saved file
                // checked below show whether the page closed as it should.
                PageNavigator::closeAllIn(window.get(), [](bool) {});
                break;
            case Way::withoutAsking:
                PageNavigator::shownIn(window.get()).first()->pop();
                break;
            case Way::windowGoes:
                // The page dies with its window and is never closed in the usual way, so putting
                // the loop back has to work from its destruction too. The editor pointer must not
                // be used after this.
                window.reset();
                break;
        }
        // Touches the clock and Qt's queue but not the page, so it can run even when the window
        // has just been destroyed.
        settle();
        widget_events::flushDeletes();
        // Counts in the saved form, where an event's type is written as the number of its enum
        // value. The check after it counts the same thing in memory.
        const auto loopEvents = [](const Json& events) {
            return std::count_if(events.begin(), events.end(), [](const Json& ev) {
                return ev.at("type").get<int>() == int(AutomationEventType::loop);
            });
        };
        EXPECT_EQ(
            std::count_if(track->automation.events.begin(), track->automation.events.end(),
                          [](const auto& ev) { return ev->type == AutomationEventType::loop; }),
            0);
        EXPECT_FALSE(track->useLoopPoints);
        // Saving hangs on the page's closed signal, which this way does not lead to. Waiting for a
        // save here would fail the test.
        if (w.way == Way::windowGoes) continue;  // nothing saves then
        const Json tracks = savedTracks();
        EXPECT_EQ(loopEvents(tracks.at(0).at("events")), 0) << "the saved file has no lone point";
        EXPECT_FALSE(tracks.at(0).at("loop_use_points").get<bool>());
    }
}

// The waveform and the transport row keep their places whatever the panel area holds: a
// panel page, or "Cancel" while a tap is asked for; at every window size the program
// offers, from the loop page too.
TEST_F(AudioEditorTest, TheTransportRowKeepsItsPlaceInEveryState) {
    for (const QSize size : {QSize(900, 700), QSize(400, 700), QSize(500, 560)}) {
        for (int panel : {0, 1, 2}) {
            SCOPED_TRACE(QString("%1x%2, panel %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(panel)
                             .toStdString());
            window->resize(size);
            AudioEditor* e = openEditor();
            e->setPanelPage(panel);
            settle();
            // Measured against the editor page, so the position of the window on the screen plays
            // no part.
            auto rowTop = [&] { return e->playButton()->mapTo(e, QPoint(0, 0)).y(); };
            auto waveHeight = [&] { return e->waveform()->height(); };
            // Taken before the loop points are asked for and compared afterwards, so the test
            // fixes no pixel values and holds for each size and panel.
            const int inPlay = rowTop();
            const int wave = waveHeight();
            e->useLoopPoints(true);
            settle();
            ASSERT_EQ(e->state(), EditorState::insertLoop1);
            EXPECT_EQ(rowTop(), inPlay) << "asking for loop points";
            EXPECT_EQ(waveHeight(), wave);
            e->cancelButton()->click();
            settle();
            EXPECT_EQ(rowTop(), inPlay) << "back to play";
            e->closePage();
            widget_events::flushDeletes();
        }
    }
}

TEST_F(AudioEditorTest, SteppingMovesByOnePixelAndClampsToZeroAndTheDuration) {
    AudioEditor* e = openEditor();
    ASSERT_GT(e->pointsPerMs(), 0.0);
    // One pixel in milliseconds, rounded up so that a step is never zero. With 10,000 points over
    // 60,000 ms, one millisecond is a sixth of a point: a pixel of 2.6 points would be 15.6 ms,
    // which becomes a step of 16 ms.
    const auto step = qint64(std::ceil(e->pointsPerPixel() / e->pointsPerMs()));
    ASSERT_GT(step, 0);
    struct Case {
        const char* name;
        qint64 time;
        bool right;
        qint64 expected;
    };
    // The cases are written in terms of the step, because its size follows from the width of the
    // band. A left step from step - 1 would end at -1 and stops at 0; a right step from just
    // before the end would pass 60,000 and stops there.
    const Case cases[] = {
        {"left by one step", 1000, false, 1000 - step},
        {"left from less than a step", step - 1, false, 0},
        {"left from a negative time left by a drag", -500, false, 0},
        {"right by one step", 1000, true, 1000 + step},
        {"right near the end", 60'000 - step / 2, true, 60'000},
    };
    for (const auto& c : cases) {
        track->automation.events.clear();
        addEvent(track, c.time, AutomationEventType::preset);
        // Selects the event directly, since the buttons move whatever is selected.
        e->automation().selectedEvent = track->automation.events[0];
        (c.right ? e->stepRightButton() : e->stepLeftButton())->click();
        EXPECT_EQ(track->automation.events[0]->time, c.expected) << c.name;
    }
    e->automation().selectedEvent.reset();
    e->stepLeftButton()->click();  // nothing selected: nothing moves
    // The last case left its event at the track's end, so a step to the left would show here if
    // the button still held on to the old selection.
    EXPECT_EQ(track->automation.events[0]->time, 60'000);
}

TEST_F(AudioEditorTest, ATapWhilePlayingSeeksThereAndStartsThePlayer) {
    AudioEditor* e = openEditor();
    const qint64 ms = tapZoom(e, 450);
    FakeAudioPlayer& p = player(e->automation());
    ASSERT_FALSE(p.seeks.empty());
    // The player counts in microseconds, so the tapped time in milliseconds is multiplied by
    // 1,000.
    EXPECT_EQ(p.seeks.back(), ms * 1000);
    // "Playing" in the test's name is the editor's state with no insertion pending. Nothing had
    // started the player before: the tap does it.
    EXPECT_TRUE(p.playing());
    EXPECT_TRUE(track->automation.events.empty()) << "playing adds no event";
}

// The latency is the room's delay in wall-clock time: at half speed the track moves on
// by half of it meanwhile, so the line lags 150 ms of track time, not 300.
TEST_F(AudioEditorTest, ThePlayLineRunsTheLatencyBehindTheAudio) {
    struct Case {
        double speed;
        qint64 lagTrackMs;
    };
    for (const Case c : {Case{1.0, 300}, Case{0.5, 150}, Case{1.5, 450}}) {
        SCOPED_TRACE(c.speed);
        // Read whether or not an amplifier is connected.
        SharedPrefs::instance().setInt("audioLatency", 300);
        AudioEditor* e = openEditor();
        EXPECT_EQ(e->latency(), 300);
        // Set before Play, so the whole 10 s of clock time run at one speed and the lag isn't a
        // mix of two.
        e->setSpeed(c.speed);
        qint64 last = -1;
        int forwarded = 0;
        QObject::connect(&e->automation(), &AutomationController::positionChanged, e,
                         [&](qint64 us) { last = us, ++forwarded; });
        e->playButton()->click();
        world.clock.advance(10'000);
        ASSERT_GT(last, 0);
        // 10,000 ms at one position every 20 ms makes 500; the margin of 2 allows for the ticks at
        // either end.
        EXPECT_NEAR(forwarded, 10'000 / 20, 2) << "one position every 20 ms";
        // Worked out from the last position forwarded. At normal speed and a position of exactly
        // 10 s, the line stands at 10,000 - 300 = 9,700 ms, which is point 1616 after rounding
        // down. The position is cut to whole milliseconds before the lag is taken off.
        EXPECT_EQ(
            e->playPositionIndex(),
            qint64(std::floor(double(kPoints) * double(last / 1000 - c.lagTrackMs) / 60'000.0)));
        e->rewindButton()->click();
        // At the very start the lag would put the line before the track, so the index has to stop
        // at 0.
        EXPECT_EQ(e->playPositionIndex(), 0);
        // Closing and flushing ends the connection before the variables that its lambda refers to
        // go out of scope.
        e->closePage();
        widget_events::flushDeletes();
    }
}

TEST_F(AudioEditorTest, PresetEventsFireOnTheAmplifierWhileTheEditorPlays) {
    connect(150);
    // The two presets differ in gain, so the last gain sent to the amplifier tells which of them
    // is active.
    const QString quiet = storePreset(10);
    const QString loud = storePreset(90);
    addEvent(track, 0, AutomationEventType::preset, quiet);
    addEvent(track, 5000, AutomationEventType::preset, loud);
    AudioEditor* e = openEditor();
    e->playButton()->click();
    world.clock.advance(4000);
    const QString before = lastGain();
    // Brings the clock to 5,110 ms, 40 ms before the loud event is due at 5,000 + 150. The next
    // step ends at 5,190 ms, 40 ms after it. The margin is wider than the 20 ms between two
    // positions, so a tick can't decide the outcome.
    world.clock.advance(1000 + 150 - 40);
    EXPECT_EQ(lastGain(), before) << "not before the event's time plus the latency";
    world.clock.advance(80);
    EXPECT_NE(lastGain(), before) << "the loud preset reached the amplifier";
}

TEST_F(AudioEditorTest, TurningPanelPagesSwitchesTheMarkersAndClearsTheSelection) {
    addEvent(track, 1000, AutomationEventType::preset, storePreset(10));
    addEvent(track, 2000, AutomationEventType::loop);
    addEvent(track, 9000, AutomationEventType::loop);
    AudioEditor* e = openEditor();
    e->automation().selectedEvent = track->automation.events[0];
    struct Step {
        int page;
        bool loopsOn;
        std::optional<AutomationEventType> shown;
    };
    const Step steps[] = {
        {1, false, std::nullopt},              // loop page, loops off: no markers
        {2, true, AutomationEventType::loop},  // speed page keeps the loop type
        {0, true, AutomationEventType::preset},
    };
    // The loop settings are changed before the page is turned, because the turn is what decides
    // which type of marker is shown.
    for (const auto& s : steps) {
        track->loopEnable = s.loopsOn;
        track->useLoopPoints = s.loopsOn;
        e->setPanelPage(s.page);
        EXPECT_EQ(e->panelPage(), s.page);
        EXPECT_FALSE(e->automation().selectedEvent) << "page " << s.page;
        EXPECT_EQ(e->showEventType(), s.shown) << "page " << s.page;
        EXPECT_EQ(e->waveform()->shownEventType(), s.shown) << "page " << s.page;
        // Selects the event again, so that the next turn has a selection to clear.
        e->automation().selectedEvent = track->automation.events[0];
    }
    // The last step ended on the presets page: of the three events, only the preset has a marker.
    EXPECT_EQ(e->waveform()->markers().size(), 1u);
}

TEST_F(AudioEditorTest, ATappedMarkerEnablesThePanelsEventButtonsUntilThePageTurns) {
    addEvent(track, 3000, AutomationEventType::preset, storePreset(10));
    addEvent(track, 8000, AutomationEventType::preset, storePreset(20));
    AudioEditor* e = openEditor();
    PresetsPanel* panel = e->presetsPanel();
    EXPECT_FALSE(panel->deleteButton()->isEnabled()) << "nothing selected yet";
    EXPECT_TRUE(panel->insertButton()->isEnabled());

    WaveformMarker* m = e->waveform()->markers().at(1);
    // The point is in the marker's own coordinates, half its width from its left edge, which is
    // its middle.
    widget_events::press(m, {WaveformMarker::kHalfWidth, 30});
    widget_events::release(m, {WaveformMarker::kHalfWidth, 30});
    EXPECT_TRUE(panel->duplicateButton()->isEnabled());
    EXPECT_TRUE(panel->editButton()->isEnabled());
    ASSERT_TRUE(panel->deleteButton()->isEnabled());

    e->setPanelPage(1);
    e->setPanelPage(0);
    EXPECT_FALSE(panel->deleteButton()->isEnabled()) << "turning the pages clears the selection";

    // Asks for the markers again instead of using the old pointer: the turns of the page changed
    // the type shown, so the earlier marker need not exist any more.
    e->waveform()->markers().at(1)->tapped();
    panel->deleteButton()->click();
    ASSERT_EQ(track->automation.events.size(), 1u);
    // The event at 3,000 ms is left, so the button removed the selected one and not simply the
    // first.
    EXPECT_EQ(track->automation.events[0]->time, 3000);
    EXPECT_EQ(e->waveform()->markers().size(), 1u);
    EXPECT_FALSE(panel->deleteButton()->isEnabled());
}

TEST_F(AudioEditorTest, TheLoopPanelsSwitchAsksForTwoLoopPoints) {
    track->loopEnable = true;
    AudioEditor* e = openEditor();
    e->setPanelPage(1);
    // Goes through the panel's own switch and not useLoopPoints(), so the wiring between panel and
    // editor is tested too.
    e->loopPanel()->loopPointsTile()->click();
    EXPECT_EQ(e->state(), EditorState::insertLoop1);
    EXPECT_FALSE(e->loopPanel()->isVisibleTo(e)) << "Cancel replaces the panels";
    tapZoom(e, 200);
    tapZoom(e, 700);
    EXPECT_EQ(e->state(), EditorState::play);
    EXPECT_TRUE(track->useLoopPoints);
    EXPECT_EQ(e->showEventType(), AutomationEventType::loop);
    EXPECT_EQ(e->waveform()->markers().size(), 2u) << "both loop points have markers";
    // The tile has to follow the outcome: it is on now that both points exist.
    EXPECT_TRUE(e->loopPanel()->loopPointsTile()->isChecked());
}

TEST_F(AudioEditorTest, ClosingWhileDecodingStopsTheDecoderAndTheLibraryIsSaved) {
    // Opening, duration and sample rate are still answered, so the waveform's list is made. The
    // buffers are not, and the page closes in the middle of the decode.
    script->hold = true;
    AudioEditor* e = openEditor();
    ASSERT_TRUE(e->waveformData()) << "the list exists while the buffers come in";
    EXPECT_FALSE(e->waveformData()->ready());
    addEvent(track, 1234, AutomationEventType::preset);
    FakeAudioPlayer& p = player(e->automation());
    e->backButton()->click();
    EXPECT_TRUE(e->closing());
    // Checked before settle() and the flush, so the release must happen as part of closing and not
    // wait for the page's deletion.
    EXPECT_TRUE(p.disposed) << "the player is released before the page goes";
    settle();
    widget_events::flushDeletes();
    EXPECT_TRUE(script->destroyed) << "the decoder went with the page";
    // Runs the answers as a slow decoder would, after the page and the channel have gone. A
    // callback that still reached into the page would use deleted memory here.
    for (auto& answer : script->held) answer();  // late answers reach nothing
    const Json tracks = savedTracks();
    EXPECT_TRUE(saved->ok());
    EXPECT_EQ(tracks.at(0).at("events").at(1).at("time").get<qint64>(), 1234);
}

// The window can go (and take the page with it) before the player has opened the track;
// the open then ends inside the page's destruction and must touch none of its parts.
TEST_F(AudioEditorTest, APageDestroyedBeforeItsTrackOpenedIsLeftAlone) {
    factory.defaultSource.loadDelayMs = -1;  // the open never finishes by itself
    // The guarded pointer turns null when the page is destroyed, so the end of the test can check
    // that without touching the page.
    QPointer<AudioEditor> e = openEditor();
    ASSERT_TRUE(e);
    window.reset();
    widget_events::flushDeletes();
    EXPECT_FALSE(e);
}

TEST_F(AudioEditorTest, ATrackThatCannotBeDecodedHasNoWaveformButPlays) {
    script->failDuration = true;
    AudioEditor* e = openEditor();
    EXPECT_FALSE(e->waveformData());
    EXPECT_TRUE(e->noWaveformText()->isVisible()) << "the empty band says why";
    EXPECT_EQ(e->noWaveformText()->text(), "No waveform: no duration");
    // The returned time means nothing without a waveform, so it is dropped. The call is there for
    // the tap alone.
    tapZoom(e, 300);  // no waveform: the tap is ignored
    EXPECT_TRUE(player(e->automation()).seeks.empty());
    // The script fails only the decoder; the fake player still opens the track, so Play has to
    // work without a waveform.
    e->playButton()->click();
    settle();
    EXPECT_TRUE(player(e->automation()).playing());
}

// A file that is no audio at all says so in the band, not the decoder's last step, and
// what cannot work there is off: no tap can place an event, nothing can play.
TEST_F(AudioEditorTest, AFileThatIsNoAudioSaysSoWhereTheWaveformWouldBe) {
    QTemporaryDir dir;
    // Changed before the editor opens, so the page, the decoder and the player all get the new
    // path. The player's failure below is keyed by that same path.
    track->path = dir.filePath("liar.mp3");
    QFile liar(track->path);
    ASSERT_TRUE(liar.open(QIODevice::WriteOnly));
    liar.write("not a song\n");
    liar.close();
    factory.sources[track->path].failText = "Could not determine type of stream.";
    script->failDuration = true;
    AudioEditor* e = openEditor();
    EXPECT_TRUE(e->noWaveformText()->isVisible());
    EXPECT_EQ(e->noWaveformText()->text(), "No waveform: it is not an audio file");
    // Both buttons lead to a tap on the waveform, which can't happen here, so each is off and
    // gives the band's reason as its tooltip.
    for (QPushButton* b :
         {e->presetsPanel()->insertButton(), e->presetsPanel()->duplicateButton()}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_EQ(b->toolTip(), "No waveform: it is not an audio file");
    }
    EXPECT_FALSE(e->playButton()->isEnabled());
    EXPECT_EQ(e->playButton()->toolTip(),
              "\u201CSong\u201D cannot be played: Could not determine type of stream.");
}

// Play is off on a track that cannot be played, and says why where it would be pressed.
TEST_F(AudioEditorTest, ATrackThatCannotBeOpenedSaysWhyAndPlayIsOff) {
    // The player's own reasons for a missing and for an empty or undecodable file.
    for (const QString reason :
         {QString("Resource not found."), QString("Could not determine type of stream.")}) {
        SCOPED_TRACE(reason.toStdString());
        factory.sources["/music/song.wav"].failText = reason;
        AudioEditor* e = openEditor();
        const QString told = "\u201CSong\u201D cannot be played: " + reason;
        ASSERT_TRUE(SnackBar::current(e));
        EXPECT_EQ(SnackBar::current(e)->text(), told);
        EXPECT_FALSE(e->playButton()->isEnabled());
        EXPECT_EQ(e->playButton()->toolTip(), told);
        // Qt ignores a click on a disabled button, so the player must stay stopped.
        e->playButton()->click();
        settle();
        EXPECT_FALSE(e->automation().playing());
        // The new window is built first and the old one then destroyed with its editor, so the
        // next reason starts with a fresh page and without the old message.
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        widget_events::flushDeletes();
    }
}

// Pictures of the song editor with a waveform and a few markers, for a person to look
// at: written only when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(AudioEditorTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    connect();
    addEvent(track, 6000, AutomationEventType::preset, presetWithCabinet(0, "Clean Intro"));
    addEvent(track, 9000, AutomationEventType::preset, storePreset(40));
    addEvent(track, 12000, AutomationEventType::preset, presetWithCabinet(1, "Verse Crunch"));
    addEvent(track, 30000, AutomationEventType::preset, storePreset(90));
    // An event without a preset, so the pictures show that kind of marker too.
    addEvent(track, 45000, AutomationEventType::preset);
    // Size of the window, name of the picture file, whether the tap for a loop point is being
    // asked for, and the panel page: 0 for presets, 1 for the loop, 2 for speed.
    const struct {
        QSize size;
        const char* name;
        bool inserting;
        int page;
    } shots[] = {{{480, 800}, "song-editor-480x800", false, 0},
                 {{1200, 800}, "song-editor-1200x800", false, 0},
                 {{420, 760}, "song-editor-420x760", false, 0},
                 {{1280, 800}, "song-editor-1280x800", false, 0},
                 {{420, 760}, "song-editor-loop-420x760", false, 1},
                 {{420, 760}, "song-editor-speed-420x760", false, 2},
                 {{1280, 800}, "song-editor-speed-1280x800", false, 2},
                 {{900, 700}, "song-editor-loop-900x700", false, 1},
                 {{900, 560}, "song-editor-speed-900x560", false, 2},
                 {{900, 700}, "song-editor-insert-900x700", true, 0}};
    for (const auto& s : shots) {
        window->resize(s.size);
        AudioEditor* e = openEditor();
        e->automation().selectedEvent = track->automation.events[2];
        // Plays for 20 s of virtual time and pauses with the second click, so the play line stands
        // inside the track and does not move while the picture is taken.
        e->playButton()->click();
        world.clock.advance(20'000);
        e->playButton()->click();
        e->setPanelPage(s.page);
        if (s.inserting) e->useLoopPoints(true);
        e->rebuild();
        settle();
        EXPECT_TRUE(window->grab().save(dir + "/" + s.name + ".png"));
        e->closePage();
        widget_events::flushDeletes();
        // Removes loop events that a round may have left, so each picture starts from the same
        // preset events.
        track->automation.events.erase(
            std::remove_if(track->automation.events.begin(), track->automation.events.end(),
                           [](const auto& ev) { return ev->type == AutomationEventType::loop; }),
            track->automation.events.end());
    }
}

}  // namespace

// A hand-written event at 50 s on a 10 s track would never play: its marker stands at the
// track's end, marked, where it can be picked up, stepped back into the track or deleted.
TEST_F(AudioEditorTest, AnEventPastTheEndIsShownAtTheEndAndCanBeDeleted) {
    // Player and decoder are given the same 10 s, so the event at 50 s is past the end whichever
    // length the editor uses.
    factory.defaultSource.durationUs = 10'000'000;
    script->durationUs = 10'000'000;
    addEvent(track, 3000, AutomationEventType::preset, storePreset(10));
    addEvent(track, 50'000, AutomationEventType::preset, storePreset(20));
    AudioEditor* e = openEditor();
    ASSERT_EQ(e->waveform()->markers().size(), 2u) << "the event past the end has its marker";
    WaveformMarker* m = e->waveform()->markers().at(1);
    EXPECT_TRUE(m->pastEnd());
    EXPECT_FALSE(e->waveform()->markers().at(0)->pastEnd());
    EXPECT_TRUE(m->toolTip().contains("past the track's end")) << m->toolTip().toStdString();
    const int strip = m->parentWidget()->width();
    // The marker's x is its left edge, so half its width is added to get the place it points to.
    EXPECT_NEAR(m->x() + WaveformMarker::kHalfWidth, strip, 2) << "at the end of the strip";
    WaveformPainter overview = e->waveform()->painter(true);
    const auto lines = overview.eventLines(QSizeF(900, 100));
    ASSERT_EQ(lines.size(), 2u) << "its line is drawn too";
    EXPECT_TRUE(lines[1].pastEnd);
    // The last pixel column of a picture 900 wide is 899. A line at 900 would fall outside it and
    // not be seen.
    EXPECT_DOUBLE_EQ(lines[1].x, 899.0);

    widget_events::press(m, {WaveformMarker::kHalfWidth, 30});
    widget_events::release(m, {WaveformMarker::kHalfWidth, 30});
    PresetsPanel* panel = e->presetsPanel();
    EXPECT_EQ(e->automation().selectedEvent, track->automation.events[1]);
    ASSERT_TRUE(panel->editButton()->isEnabled());
    ASSERT_TRUE(panel->deleteButton()->isEnabled());
    // A step back starts from the end, where it stands.
    e->stepLeftButton()->click();
    // The step has to start from 10,000 ms and not from the stored 50,000. Taking one step off the
    // stored time would leave the event far past the end, where the button would seem to do
    // nothing.
    EXPECT_LT(track->automation.events[1]->time, 10'000);
    EXPECT_GT(track->automation.events[1]->time, 9'000);
    panel->deleteButton()->click();
    ASSERT_EQ(track->automation.events.size(), 1u);
    EXPECT_EQ(track->automation.events[0]->time, 3000);
}

// The decoder and the player may disagree on a length (a parser's guess): a tap at the
// waveform's right end never stores a time past the track's end.
TEST_F(AudioEditorTest, ATapNearTheRightEndStoresATimeWithinTheTrack) {
    factory.defaultSource.durationUs = 30'000'000;
    // The decoder claims more than twice the player's 30 s, so a position near the right end, read
    // by the decoder's length alone, could give a time that the track doesn't have.
    script->durationUs = 62'500'000;
    AudioEditor* e = openEditor();
    e->insertPreset(PresetsStorage::instance().findPresetByUuid(storePreset(10)));
    // Sent by hand, 2 pixels from the right edge, because tapZoom() works out its time for a 60 s
    // track. The check is therefore an upper limit and not an exact time.
    widget_events::press(e->waveform()->zoomBand(), {e->waveform()->zoomBand()->width() - 2.0, 20});
    widget_events::release(e->waveform()->zoomBand(),
                           {e->waveform()->zoomBand()->width() - 2.0, 20});
    settle();
    ASSERT_EQ(track->automation.events.size(), 1u);
    EXPECT_LE(track->automation.events[0]->time, 30'000);
}
