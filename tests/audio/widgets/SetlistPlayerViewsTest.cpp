/*
 * Exercises the full and mini player views and the slider's loop range against the shared player
 * state, with fake audio and virtual time. A test sets up the track's fields first, then calls
 * start(), which opens the track and runs the clock until it plays; views may be made before or
 * after that. Clicks and drags go in through the widgets, and the checks read both the player
 * state and the texts, glyphs and ranges the views show. The last test stands apart and paints the
 * three A-B repeat glyphs.
 */
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "UI/widgets/VolumeSlider.h"
#include "UI/widgets/common/ThickSlider.h"
#include "audio/AutomationFixture.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/widgets/EditorPanels.h"
#include "audio/widgets/SetlistPlayerViews.h"
#include "audio/widgets/SliderRepeatTrackShape.h"

namespace {

// The player views over the real setlist player, with fake audio in virtual time and a
// simulated Dururo Zaza Dez.
class PlayerViewsTest : public AutomationFixture {
protected:
    void SetUp() override {
        AutomationFixture::SetUp();
        SetlistPlayerState::resetForTests();
        // 80 s gives easy fractions: a quarter of the slider is 20 s and half is 40 s.
        factory.defaultSource.durationUs = 80'000'000;
        setlist = std::make_shared<Setlist>("Gig");
        for (int i = 0; i < 2; ++i)
            setlist->addTrack(std::make_shared<JamTrack>(QString("Track %1").arg(i + 1),
                                                         QString("/music/%1.wav").arg(i),
                                                         QString("u%1").arg(i)));
    }
    void TearDown() override {
        // The views listen to the player, so they are destroyed before it is reset.
        views.clear();
        SetlistPlayerState::resetForTests();
        AutomationFixture::TearDown();
    }
    SetlistPlayerState& sp() { return SetlistPlayerState::instance(); }
    // The same object the setlist holds, so changes made before start() are what the player opens.
    JamTrackPtr first() { return setlist->items[0].track; }
    void start(int index = 0) {
        sp().setlist = setlist;
        sp().openTrack(index);
        world.clock.runDue();
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(sp().state, PlayerState::play);
    }
    SetlistPlayer& full(QSize size = QSize(400, 800)) {
        auto* p = new SetlistPlayer();
        // The fixture owns the view from here on. The returned reference is good until views is
        // cleared, at the latest in TearDown().
        views.emplace_back(p);
        p->resize(size);
        p->show();
        QCoreApplication::processEvents();
        return *p;
    }

    SetlistPtr setlist;
    std::vector<std::unique_ptr<QWidget>> views;
};

}  // namespace

TEST_F(PlayerViewsTest, TransportIconsTakeASixthOfTheWidthUpTo70LessTheMargins) {
    // The size is the smaller of width / 6 and 70, less 14. 300 gives 50 - 14 = 36, 600 is capped
    // at 70 - 14 = 56, 420 just reaches the cap, and 305 gives 50.8, cut down to 36.
    const struct {
        int width, size;
    } cases[] = {{300, 36}, {600, 56}, {420, 56}, {360, 46}, {305, 36}};
    for (const auto& c : cases) EXPECT_EQ(SetlistPlayer::transportIconSize(c.width), c.size);

    for (const auto& c : {cases[0], cases[1]}) {
        SetlistPlayer& p = full(QSize(c.width, 800));
        EXPECT_EQ(p.iconSize(), c.size) << c.width;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(p.transportButton(i)->iconSize(), QSize(c.size, c.size)) << c.width;
            // The button gets the 14 back, so at 300 px the six buttons are 50 wide each and fill
            // the row.
            EXPECT_EQ(p.transportButton(i)->width(), c.size + 14) << c.width;
        }
    }
}

TEST_F(PlayerViewsTest, BothViewsShowTheTrackOrNoTrackAndFollowThePlayer) {
    auto* mini = new SetlistMiniPlayer();
    views.emplace_back(mini);
    SetlistPlayer& p = full();
    EXPECT_EQ(mini->title()->text(), "No Track");
    EXPECT_EQ(p.title()->text(), "No Track");

    // Indices start at 0, so this opens "Track 2".
    start(1);
    EXPECT_EQ(mini->title()->text(), "Track 2");
    EXPECT_EQ(p.title()->text(), "Track 2");
    mini->expandButton()->click();
    EXPECT_TRUE(sp().expanded);
    p.collapseButton()->click();
    EXPECT_FALSE(sp().expanded);
    // A tap on the mini player's row outside its buttons expands too.
    mini->resize(400, 48);
    widget_events::press(mini, QPointF(200, 24));
    widget_events::release(mini, QPointF(200, 24));
    EXPECT_TRUE(sp().expanded);

    mini->playButton()->click();
    world.clock.runDue();
    EXPECT_EQ(sp().state, PlayerState::pause);
    // The mini player's next goes on to the next track; the full player's previous
    // comes back to it.
    sp().setlist = setlist;
    // Back to the first track, so that "next" has a track to go to.
    sp().currentIndex = 0;
    sp().openTrack(0);
    world.clock.runDue();
    mini->nextButton()->click();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 1);
    EXPECT_EQ(mini->title()->text(), "Track 2");
    p.transportButton(0)->click();
    world.clock.runDue();
    EXPECT_EQ(sp().currentIndex, 0);
    EXPECT_EQ(p.title()->text(), "Track 1");

    // Removed views leave no listener behind.
    views.clear();
    // Both calls notify listeners. There is nothing to compare: a callback left behind would reach
    // a destroyed widget.
    sp().toggleExpanded();
    sp().setPosition(1000);
}

TEST_F(PlayerViewsTest, PlayPauseGlyphFollowsThePlayerInBothViews) {
    SetlistPlayer& p = full();
    auto* mini = new SetlistMiniPlayer();
    views.emplace_back(mini);
    // Reads both views at once, so a view that lags behind the other fails the comparison.
    const auto glyphs = [&] { return std::pair{mini->playGlyph(), p.playGlyph()}; };
    const std::pair<char32_t, char32_t> play{MaterialIcons::playArrow, MaterialIcons::playArrow};
    const std::pair<char32_t, char32_t> pause{MaterialIcons::pause, MaterialIcons::pause};
    EXPECT_EQ(glyphs(), play);
    start();
    EXPECT_EQ(glyphs(), pause);
    world.clock.advance(2000);
    EXPECT_EQ(glyphs(), pause) << "positions while playing keep the pause glyph";
    mini->playButton()->click();
    world.clock.runDue();
    EXPECT_EQ(glyphs(), play);
    // Paused from the mini player and resumed from the full one: each view also follows a change
    // made in the other.
    p.transportButton(2)->click();
    world.clock.runDue();
    EXPECT_EQ(glyphs(), pause);
}

TEST_F(PlayerViewsTest, PositionTextsRewindAndFastForward) {
    SetlistPlayer& p = full();
    start();
    // Positions come every 350 ms.
    world.clock.advance(65'400);
    // The last report before 65.4 s is number 186, at 65.1 s, and the text drops the fraction.
    EXPECT_EQ(p.positionLabel()->text(), "01:05");
    EXPECT_EQ(p.durationLabel()->text(), "01:20");
    // The slider counts in milliseconds, while the player's position is in microseconds.
    EXPECT_EQ(p.positionSlider()->maximum(), 80'000);

    p.transportButton(1)->click();
    // Whole seconds are compared, so the fraction left by the 350 ms reports does not matter.
    EXPECT_EQ(sp().positionUs / 1'000'000, 60) << "rewind by 5 s";
    p.transportButton(3)->click();
    p.transportButton(3)->click();
    EXPECT_EQ(sp().positionUs / 1'000'000, 70) << "fast forward by 5 s twice";
    // The text follows the jump at once, without the clock moving on.
    EXPECT_EQ(p.positionLabel()->text(), "01:10");
}

TEST_F(PlayerViewsTest, DraggingTheSliderMovesTheTextButSeeksOnlyAtTheEnd) {
    SetlistPlayer& p = full();
    start();
    world.clock.advance(1000);
    // Fetched after start(), once the player has its automation. Earlier seeks are cleared so that
    // the list holds those of this drag.
    FakeAudioPlayer& audio = player(*sp().automation);
    audio.seeks.clear();
    PositionSlider* slider = p.positionSlider();
    // Pointer positions are fractions of the track rectangle, not of the widget, so any margin
    // around the track does not shift them.
    const QRectF track = slider->trackRect();
    const double y = slider->height() / 2.0;
    widget_events::press(slider, QPointF(track.left() + track.width() * 0.25, y));
    EXPECT_TRUE(sp().sliderDragging);
    widget_events::move(slider, QPointF(track.left() + track.width() * 0.5, y));
    EXPECT_EQ(p.positionLabel()->text(), "00:40");
    // About five position reports fall into these 2 s. Without the dragging flag they would pull
    // the text back to the playing position.
    world.clock.advance(2000);
    EXPECT_EQ(p.positionLabel()->text(), "00:40") << "the playing track does not move the text";
    EXPECT_TRUE(audio.seeks.empty()) << "no seek while dragging";
    widget_events::release(slider, QPointF(track.left() + track.width() * 0.5, y));
    EXPECT_FALSE(sp().sliderDragging);
    // One seek, to half of 80 s. The press at a quarter, 20 s, sent none.
    EXPECT_EQ(audio.seeks, std::vector<qint64>{40'000'000});
}

TEST_F(PlayerViewsTest, TheABGlyphAdvancesThroughItsThreeStates) {
    SetlistPlayer& p = full();
    // The glyph steps from "off" to "A set" to "both set", and a third click leads back to "off".
    EXPECT_EQ(p.abGlyph(), char32_t(0xE808));
    start();
    world.clock.advance(5000);
    p.abButton()->click();
    EXPECT_EQ(p.abGlyph(), char32_t(0xE809));
    world.clock.advance(5000);
    p.abButton()->click();
    EXPECT_EQ(p.abGlyph(), char32_t(0xE80A));
    EXPECT_FALSE(p.loopRow()->isVisible()) << "no loop row with both points set";
    // The range shows the two points, green once the position is past A.
    const SliderRepeatTrackShape* shape = p.positionSlider()->shape();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->shown());
    // Loop points are fractions of the duration, and 0.002 of 80 s allows them to be 160 ms off.
    EXPECT_NEAR(shape->loopStart(), 5.0 / 80, 0.002);
    EXPECT_NEAR(shape->loopEnd(), 10.0 / 80, 0.002);
    // Longer than the 350 ms between reports, so a position past A has arrived before the range is
    // asked.
    world.clock.advance(400);
    EXPECT_TRUE(p.positionSlider()->shape()->active());
    p.abButton()->click();
    EXPECT_EQ(p.abGlyph(), char32_t(0xE808));
}

TEST_F(PlayerViewsTest, LoopRowCountsRepeatsAndCancelLoopHidesItForTheTrack) {
    factory.defaultSource.durationUs = 20'000'000;
    // Looping without loop points repeats the whole track.
    first()->loopEnable = true;
    first()->loopTimes = 4;
    SetlistPlayer& p = full();
    start();
    EXPECT_TRUE(p.loopRow()->isVisible());
    EXPECT_EQ(p.loopLabel()->text(), "Loop 0/4");
    // Passes the end of the 20 s track once, which makes one repeat.
    world.clock.advance(20'500);
    EXPECT_EQ(p.loopLabel()->text(), "Loop 1/4");
    EXPECT_TRUE(p.positionSlider()->shape()->shown());
    EXPECT_EQ(p.positionSlider()->shape()->loopEnd(), 1.0) << "the whole track repeats";

    // 0 means no limit. The track is changed behind the player's back, so the view has to be
    // refreshed by hand.
    first()->loopTimes = 0;
    p.refresh();
    EXPECT_EQ(p.loopLabel()->text(), "Loop ∞");

    p.cancelLoopButton()->click();
    EXPECT_FALSE(p.loopRow()->isVisible());
    EXPECT_FALSE(p.positionSlider()->shape()->shown());
    // Further position reports must not bring the row back after the cancel.
    world.clock.advance(1000);
    EXPECT_FALSE(p.loopRow()->isVisible());
    EXPECT_TRUE(first()->loopEnable) << "the track keeps its loop for the next time";
}

TEST_F(PlayerViewsTest, SpeedAndPitchGoToThePlayerNotToTheTrack) {
    // The player takes these as its starting values when the track opens.
    first()->speed = 0.9;
    first()->pitch = -1;
    SetlistPlayer& p = full();
    start();
    SpeedPanel* panel = p.speedPanel();
    EXPECT_EQ(panel->speedResetButton()->text(), "90%");
    EXPECT_EQ(panel->pitchResetButton()->text(), "-1 semi");
    FakeAudioPlayer& audio = player(*sp().automation);
    // One step of the speed button adds 0.02, taking 0.9 to 0.92. The two pitch clicks go from -1
    // over 0 to +1.
    widget_events::press(panel->speedUpButton(), QPointF(5, 5));
    widget_events::release(panel->speedUpButton(), QPointF(5, 5));
    panel->pitchUpButton()->click();
    panel->pitchUpButton()->click();
    EXPECT_NEAR(sp().speed(), 0.92, 1e-9);
    EXPECT_NEAR(audio.speed, 0.92, 1e-9);
    EXPECT_EQ(sp().pitch(), 1);
    // The audio player takes pitch as a frequency ratio: one semitone up is the twelfth root of 2,
    // about 1.059.
    EXPECT_NEAR(audio.pitch, std::pow(2.0, 1.0 / 12), 1e-9);
    EXPECT_EQ(panel->speedResetButton()->text(), "92%");
    EXPECT_EQ(panel->pitchResetButton()->text(), "+1 semi");
    // The track keeps its own values, so the changes end with this playback.
    EXPECT_EQ(first()->speed, 0.9);
    EXPECT_EQ(first()->pitch, -1);
}

TEST_F(PlayerViewsTest, AutoAdvanceAndAmpVolumeRows) {
    SetlistPlayer& p = full();
    EXPECT_TRUE(p.autoAdvanceTile()->isChecked());
    p.autoAdvanceTile()->click();
    // The click must reach the player as well as the tile's own check mark.
    EXPECT_FALSE(sp().autoAdvance());
    EXPECT_FALSE(p.autoAdvanceTile()->isChecked());
    EXPECT_EQ(p.volumeSlider()->slider()->label(), "Amp Volume");
}

TEST_F(PlayerViewsTest, LoopRangeFollowsTheLoopSettings) {
    const struct {
        const char* name;
        bool loopEnable, useLoopPoints;
        std::vector<qint64> loopMs;
        bool shown;
        double start, end;
    } cases[] = {
        {"loop off", false, false, {}, false, 0, 0},
        {"whole track", true, false, {}, true, 0, 1},
        {"two points", true, true, {20'000, 60'000}, true, 0.25, 0.75},
        // Without a pair the whole track loops, and the range says so.
        {"points on but only one", true, true, {20'000}, true, 0, 1},
    };
    for (const auto& c : cases) {
        // Each case gets a new player, so no loop state carries over. The setlist belongs to the
        // fixture and survives the reset.
        SetlistPlayerState::resetForTests();
        first()->loopEnable = c.loopEnable;
        first()->useLoopPoints = c.useLoopPoints;
        first()->automation.events.clear();
        for (qint64 ms : c.loopMs) addEvent(first(), ms, AutomationEventType::loop);
        start();
        SliderRepeatTrackShape shape(sp());
        EXPECT_EQ(shape.shown(), c.shown) << c.name;
        // Divided by the 80 s duration, 20 s is 0.25 and 60 s is 0.75.
        EXPECT_DOUBLE_EQ(shape.loopStart(), c.start) << c.name;
        EXPECT_DOUBLE_EQ(shape.loopEnd(), c.end) << c.name;
    }
    // Painting: the outline reaches 8 beyond the track, in green once inside the loop.
    SliderRepeatTrackShape shape(sp());
    // The last case above left a single loop point, so the box spans the whole track: 20 - 8 = 12
    // at the top, and 4 + 2 * 8 = 20 high.
    EXPECT_EQ(shape.outline(QRectF(10, 20, 200, 4)), QRectF(10, 12, 200, 20));
    first()->automation.events.clear();
    addEvent(first(), 20'000, AutomationEventType::loop);
    addEvent(first(), 60'000, AutomationEventType::loop);
    SliderRepeatTrackShape two(sp());
    // The box starts at 10 + 0.25 * 200 = 60 and is 0.5 * 200 = 100 wide.
    EXPECT_EQ(two.outline(QRectF(10, 20, 200, 4)), QRectF(60, 12, 100, 20));
    EXPECT_FALSE(two.active()) << "before point A";
    QImage image(220, 44, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    two.paint(painter, QRectF(10, 20, 200, 4));
    // Ended before the pixels are read, so the drawing is complete.
    painter.end();
    // The middle of the box's top edge, 60 + 50 = 110. It is grey because the position is still
    // before point A.
    EXPECT_EQ(QColor(image.pixel(110, 12)), AppColors::grey);
}

TEST_F(PlayerViewsTest, AnUnknownDurationDrawsNoRange) {
    // With no length, loop times cannot be turned into fractions, so no range is shown even though
    // the loop is on.
    factory.defaultSource.durationUs = 0;
    first()->loopEnable = true;
    start();
    SliderRepeatTrackShape shape(sp());
    EXPECT_FALSE(shape.shown());
    SetlistPlayer& p = full();
    EXPECT_EQ(p.durationLabel()->text(), "--:--") << "not a length of nothing";
    // A press on a slider without a range changes nothing.
    widget_events::press(p.positionSlider(), QPointF(50, 20));
    // No drag may begin, or the flag would hold back the position text.
    EXPECT_FALSE(sp().sliderDragging);
}

// A web track whose server takes no range requests cannot loop, seek or change speed:
// the full player says why its loop is off, and what would only look as if it moved the
// track (rewind, fast forward, the slider, A-B, the speed) is off with the reason.
TEST_F(PlayerViewsTest, ATrackThatCannotSeekSaysWhyItsLoopIsOffAndMovesNothing) {
    connect(400);
    factory.defaultSource.seekable = false;
    factory.defaultSource.durationUs = 30'000'000;
    first()->loopEnable = true;
    first()->useLoopPoints = true;
    first()->loopTimes = 0;
    first()->speed = 0.8;
    // The preset event at 12 s lies inside the loop from 10 s to 16 s, so a loop that ran after
    // all would load it more than once.
    addEvent(first(), 10'000, AutomationEventType::loop);
    addEvent(first(), 16'000, AutomationEventType::loop);
    first()->automation.initialEvent->setPresetUuid(storePreset(11));
    addEvent(first(), 12'000, AutomationEventType::preset, storePreset(22));
    SetlistPlayer& p = full();
    start();
    world.clock.advance(5000);
    EXPECT_TRUE(p.loopRow()->isVisible());
    EXPECT_TRUE(p.loopLabel()->text().startsWith("Loop off: its server sends it only whole"))
        << p.loopLabel()->text().toStdString();
    // isVisibleTo() asks whether the button itself is hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(p.cancelLoopButton()->isVisibleTo(&p));
    EXPECT_FALSE(p.positionSlider()->shape()->shown()) << "no loop box for a loop that is off";
    for (int i : {1, 3, 5}) {
        EXPECT_FALSE(p.transportButton(i)->isEnabled()) << i;
        EXPECT_TRUE(p.transportButton(i)->toolTip().startsWith("Off: ")) << i;
    }
    EXPECT_FALSE(p.positionSlider()->isEnabled());
    EXPECT_FALSE(p.speedPanel()->speedUpButton()->isEnabled());
    EXPECT_EQ(p.speedPanel()->speedResetButton()->text(), "100%") << "what plays, not 80%";

    // Fast forward by its key (the buttons are off) sends nothing and moves nothing.
    world.clearWritten();
    const qint64 before = sp().positionUs;
    sp().fastForwardBy5s();
    sp().rewindBy5s();
    world.clock.advance(1);
    EXPECT_EQ(presetLoads(), 0);
    // A jump that did happen would be off by 5 s, far beyond this limit.
    EXPECT_LT(std::abs(sp().positionUs - before), 1'000'000) << "the position is what plays";
    // 20 s in all: B at 12.4 s once, nothing at the loop's end.
    world.clock.advance(15'000);
    // Had the loop run, the track would have gone from 16 s back to 10 s and been at 14 s by now,
    // passing 12 s a second time.
    EXPECT_EQ(presetLoads(), 1);
    EXPECT_EQ(lastGain(), "CC 23=22");
    // The counter stays at 0, so the player did not count a repeat it never made.
    EXPECT_EQ(sp().automation->loopCounter, 0);
}

// A loop point past the file's end (placed on a length that was only guessed) puts the
// loop box at the slider's end, never beyond it.
TEST_F(PlayerViewsTest, ALoopBoxPastTheFilesEndStaysOnTheSlider) {
    factory.defaultSource.durationUs = 10'000'000;
    first()->loopEnable = true;
    first()->useLoopPoints = true;
    addEvent(first(), 5'000, AutomationEventType::loop);
    addEvent(first(), 25'000, AutomationEventType::loop);
    start();
    SliderRepeatTrackShape shape(sp());
    ASSERT_TRUE(shape.shown());
    // A at 5 of 10 s gives 10 + 100 = 110. B at 25 s would be 2.5 track lengths along, but is held
    // to 1, so the box ends at 210 with the slider.
    EXPECT_EQ(shape.outline(QRectF(10, 20, 200, 4)), QRectF(110, 12, 100, 20));
}

// Pictures of both views at a narrow and a wide size, for a person to look at: written
// only when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(PlayerViewsTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;

    connect();
    setlist->items[0].track->name = "A song with a rather long name that scrolls";
    // A limited loop makes the loop row part of the picture.
    first()->loopEnable = true;
    first()->loopTimes = 4;
    addEvent(first(), 0, AutomationEventType::preset, storePreset(30));
    addEvent(first(), 40'000, AutomationEventType::preset, storePreset(80));
    start();
    // Far enough into the 80 s for the slider to be well filled, and past the second preset event.
    world.clock.advance(65'400);
    for (QSize size : {QSize(300, 520), QSize(600, 520), QSize(420, 760), QSize(1280, 800)}) {
        // A new pair of views is made for each size, and the earlier ones stay alive in views
        // until TearDown().
        SetlistPlayer& p = full(size);
        auto* mini = new SetlistMiniPlayer();
        views.emplace_back(mini);
        mini->resize(size.width(), 52);
        mini->show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QString name = QString("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_TRUE(p.grab().save(QString("%1/setlist_player_%2.png").arg(dir, name)));
        EXPECT_TRUE(mini->grab().save(QString("%1/setlist_mini_player_%2.png").arg(dir, name)));
    }
}

TEST(ABRepeatGlyphsTest, EachStateHasItsOwnPicture) {
    // This test has no fixture, so it loads the theme's resources itself before painting a glyph.
    AppTheme::initResources();
    std::vector<QImage> images;
    for (char32_t g :
         {TonewellIcons::abRepeatOff, TonewellIcons::abRepeatA, TonewellIcons::abRepeatB}) {
        QImage image(48, 48, QImage::Format_ARGB32);
        // A clear background means that any pixel with some alpha was painted by the glyph.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TonewellIcons::paint(painter, QRectF(0, 0, 48, 48), g, Qt::white);
        painter.end();
        int painted = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) painted += qAlpha(image.pixel(x, y)) > 0;
        // More than 100 of the 2304 pixels rules out an empty picture. The comparison afterwards
        // catches neighbouring states that look alike, as a shared placeholder for absent glyphs
        // would.
        EXPECT_GT(painted, 100) << std::hex << uint32_t(g);
        images.push_back(image);
    }
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
}
