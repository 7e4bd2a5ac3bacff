/*
 * Runs the tuner page against a simulated amplifier and clock, and checks both ends: what the page
 * displays and what state the amplifier is left in. The fixture connects the amplifier, forgets
 * the packets written so far and shows an upright window. A test then opens the page, feeds it
 * settings replies and readings through the simulation, and advances the clock before it checks
 * their effect. The open page is reachable through a static accessor, so it outlives a test's
 * local pointer and has to be closed before the next test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "UI/BrightestInk.h"
#include "UI/ScreenshotTheme.h"
#include "UI/pages/tuner/TunerPage.h"
#include "UI/theme/AppColors.h"
#include "bluetooth/devices/features/Tuner.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"

namespace {

// The Dururo Zaza Dez: its tuner travels in Rodu Vod SysEx messages the simulation
// answers.
constexpr int kPlugPro = 1;

// The sub number tells apart the packets sent under this command; sub 0 is the request for the
// settings.
bool isTunerSettings(const BlePacket& p, int sub) {
    return SimulatedAmp::isProCommand(p, 111, sub);
}

class TunerPageTest : public ::testing::Test {
protected:
    TunerPageTest() : amp(world.addAmpFor(kPlugPro)), pro(amp) {
        // Packets written while connecting are dropped here, so count() sees only what the test
        // itself causes.
        world.connectAndSettle(5000);
        world.clearWritten();
        window.resize(480, 800);
        window.show();
    }
    // The body runs before the members are destroyed, so the page goes while its window and the
    // simulated link still exist. Tests that closed the page themselves leave current() null.
    ~TunerPageTest() override {
        if (TunerPage::current()) TunerPage::current()->close();
        // No event loop runs here, so a deferred deletion happens only when it is delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int count(int sub) const {
        int n = 0;
        for (const BlePacket& p : world.written()) n += isTunerSettings(p, sub) ? 1 : 0;
        return n;
    }
    // The 200 ms let both settings requests go out and the first reply come back, so callers get a
    // page whose tuner is already on.
    TunerPage* openPage() {
        TunerPage* page = TunerPage::open(&window);
        world.clock.advance(200);
        return page;
    }

    // Members are built in this order: amp is obtained from world and pro is built on amp, so
    // world has to stay first.
    SimulatedAmpWorld world;
    SimulatedAmp& amp;
    SimulatedPlugProAmp pro;
    QWidget window;
};

TEST(TunerMeter, ThePitchLightsOneOfTwentyOneBars) {
    // The rows agree with pitch / 5 rounded to the nearest bar: 52 gives 10.4 and bar 10, 53 gives
    // 10.6 and bar 11. Pitches outside 0 to 100 stop at the end bars, so 120 lights 20 and -30
    // lights 0.
    const std::pair<int, int> rows[] = {{50, 10}, {53, 11},  {52, 10}, {47, 9},
                                        {0, 0},   {120, 20}, {-30, 0}, {100, 20}};
    for (const auto& [pitch, bar] : rows) EXPECT_EQ(TunerPage::litBarFor(pitch), bar) << pitch;
    // The colour follows the distance from the middle bar 10: white at 0, green at 1, yellow at 4,
    // red at 5.
    EXPECT_EQ(TunerPage::barColor(10), QColor(Qt::white));
    EXPECT_EQ(TunerPage::barColor(9), QColor::fromRgba(0xFF77CA1D));
    EXPECT_EQ(TunerPage::barColor(14), QColor(Qt::yellow));
    EXPECT_EQ(TunerPage::barColor(5), QColor(Qt::red));
}

TEST_F(TunerPageTest, TheFirstReplySwitchesTheTunerOnAndClosingSwitchesItOff) {
    TunerPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(count(0), 2) << "the settings are asked for twice";
    EXPECT_TRUE(pro.tuner.on) << "the reply to the request switched the tuner on";
    EXPECT_FALSE(page->showsReading()) << "nothing detected yet";
    EXPECT_EQ(page->noteLetter(), "-");

    // A QPointer turns null when its object is destroyed, which shows that closing also deletes
    // the page.
    QPointer<TunerPage> guard(page);
    page->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world.clock.advance(200);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(pro.tuner.on);
    EXPECT_EQ(TunerPage::current(), nullptr);
}

// A note the amplifier reported long before the page opened is no live reading: the
// page shows the idle form until the amplifier reports a note again.
TEST_F(TunerPageTest, AnOldNoteIsNoReadingUntilANewOneArrives) {
    pro.tunerReading(5, 2, 48);
    world.clock.advance(60'000);
    TunerPage* page = openPage();
    world.clock.advance(500);
    EXPECT_TRUE(page->receiving()) << "the second settings reply";
    EXPECT_FALSE(page->showsReading());
    EXPECT_EQ(page->noteLetter(), "-");
    EXPECT_EQ(page->stringLabel(), "");

    pro.tunerReading(7, 6, 50);
    world.clock.advance(50);
    EXPECT_TRUE(page->showsReading());
    EXPECT_EQ(page->noteLetter(), "E");
    EXPECT_EQ(page->stringLabel(), "6");
}

TEST_F(TunerPageTest, ReadingsShowNoteAccidentalAndString) {
    TunerPage* page = openPage();
    struct Row {
        int modeCode;  // the amplifier's code: 0 chromatic, 2 standard, 3 bass
        int note, string, pitch;
        QString letter, accidental, stringText;
    };
    const Row rows[] = {
        {0, 1, 0, 50, "A", "\u266F", ""},  // chromatic never shows a string
        {3, 3, 5, 50, "C", " ", "L"},      // the low string of a five-string bass
        {3, 3, 4, 50, "C", " ", "4"},     {2, 7, 6, 48, "E", " ", "6"},
        {2, 0, 0, 0, "-", " ", ""},    // nothing detected: the idle form
        {2, 14, 1, 50, "-", " ", ""},  // a note no name covers
    };
    for (const Row& r : rows) {
        pro.tuner.modeCode = r.modeCode;
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so this does
        // not count as choosing a mode.
        page->modeBox()->setCurrentIndex(-1);
        TunerMode::getByMode(r.modeCode);
        // A settings reply carries the mode; the readings come as control changes.
        Tuner& tuner = dynamic_cast<Tuner&>(world.control().device());
        // The settings are fetched before the reading is sent, so that the page judges the reading
        // by this row's mode.
        tuner.tunerRequestSettings();
        world.clock.advance(50);
        pro.tunerReading(r.note, r.string, r.pitch);
        world.clock.advance(50);
        // Data can be arriving without a note to show, so this holds for the rows that display "-"
        // too.
        EXPECT_TRUE(page->receiving());
        EXPECT_EQ(page->noteLetter(), r.letter) << r.note;
        EXPECT_EQ(page->accidental(), r.accidental) << r.note;
        EXPECT_EQ(page->stringLabel(), r.stringText) << r.note << " " << r.string;
    }
}

TEST_F(TunerPageTest, ChromaticSilenceGoesIdleAfterOneSecond) {
    TunerPage* page = openPage();
    pro.tuner.modeCode = 0;
    dynamic_cast<Tuner&>(world.control().device()).tunerRequestSettings();
    world.clock.advance(50);
    pro.tunerReading(0, 0, 50);
    world.clock.advance(50);
    ASSERT_TRUE(page->showsReading());
    // With the 50 ms above, this stops 10 ms short of the timeout counted from the reading; the
    // next 20 ms go 10 ms past it.
    world.clock.advance(TunerPage::noDataTimeoutMs - 60);
    EXPECT_TRUE(page->receiving());
    world.clock.advance(20);
    EXPECT_FALSE(page->showsReading()) << "nothing detected yet";
    EXPECT_EQ(page->noteLetter(), "-");

    // In another mode the last reading stays.
    pro.tuner.modeCode = 2;
    dynamic_cast<Tuner&>(world.control().device()).tunerRequestSettings();
    world.clock.advance(50);
    pro.tunerReading(5, 2, 50);
    world.clock.advance(5000);
    EXPECT_TRUE(page->showsReading());
}

TEST_F(TunerPageTest, ModeReferenceAndMuteReachTheAmplifier) {
    TunerPage* page = openPage();
    pro.tunerReading(5, 2, 50);
    world.clock.advance(50);
    ASSERT_TRUE(page->showsReading());

    QComboBox* modes = page->modeBox();
    ASSERT_EQ(modes->count(), 4);
    // Emitting activated stands in for the user picking an entry. Index 3 arrives at the amplifier
    // as mode code 3.
    Q_EMIT modes->activated(3);
    world.clock.advance(50);
    EXPECT_EQ(pro.tuner.modeCode, 3);
    EXPECT_FALSE(page->showsReading()) << "a new mode blanks the display until new data";

    QComboBox* refs = page->referenceBox();
    // The entries run from 430 to 450 Hz in steps of 1, and the amplifier is sent the index, not
    // the frequency: 12 stands for 442 Hz.
    ASSERT_EQ(refs->count(), 21);
    EXPECT_EQ(refs->itemText(0), "430 Hz");
    EXPECT_EQ(refs->itemText(10), "440 Hz");
    EXPECT_EQ(refs->itemText(20), "450 Hz");
    Q_EMIT refs->activated(12);
    world.clock.advance(50);
    EXPECT_EQ(pro.tuner.reference, 12);

    // The button toggles, so the expected value is derived from the state before the click.
    const bool muted = page->data().muted;
    page->muteButton()->click();
    world.clock.advance(50);
    EXPECT_EQ(pro.tuner.muted, !muted);
    EXPECT_EQ(page->data().muted, !muted);
}

// During a drop the lists and the mute button were greyed but their titles stayed white.
TEST_F(TunerPageTest, WhileTheLinkIsDownTheRowsAreGreyedWithTheirTitles) {
    ScopedAppTheme theme;
    TunerPage* page = openPage();
    // Gives null when no label has exactly this text, so the result is asserted before it is
    // drawn.
    const auto title = [page](const QString& text) {
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == text) return l;
        return static_cast<QLabel*>(nullptr);
    };
    const int grey = qGray(AppColors::grey.rgb());
    for (const char* text : {"Mode", "Reference"}) {
        ASSERT_TRUE(title(text)) << text;
        // The titles must be brighter than grey while connected, or the check after the drop would
        // prove nothing.
        EXPECT_GT(brightestInk(title(text)), grey) << text;
    }
    // Advertisements go first, so that the amplifier is not found again and reconnected during the
    // wait.
    world.ble->clearAdvertisements();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.advance(100);
    EXPECT_FALSE(page->modeBox()->isEnabled());
    EXPECT_FALSE(page->referenceBox()->isEnabled());
    EXPECT_FALSE(page->muteButton()->isEnabled());
    for (const char* text : {"Mode", "Reference"}) {
        EXPECT_FALSE(title(text)->isEnabled()) << text;
        EXPECT_LE(brightestInk(title(text)), grey) << text;
    }
}

TEST_F(TunerPageTest, TheTunerHotkeyClosesTheOpenPage) {
    QPointer<TunerPage> page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(TunerPage::open(&window), page.data()) << "a second opener raises the same page";
    TunerPage::onTunerHotkey();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world.clock.advance(200);
    EXPECT_TRUE(page.isNull());
    EXPECT_FALSE(pro.tuner.on);
    TunerPage::onTunerHotkey();  // nothing open: nothing happens
}

TEST_F(TunerPageTest, LaysOutByOrientation) {
    TunerPage* page = openPage();
    // This is the size the fixture already set. No events are processed between a resize and its
    // check, so the page has to follow the window at once.
    window.resize(480, 800);
    EXPECT_FALSE(page->isLandscape());
    window.resize(1000, 600);
    EXPECT_TRUE(page->isLandscape());
}

}  // namespace
