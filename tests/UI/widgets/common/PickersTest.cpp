/*
 * Tests controls for picking a number, a row or a mode, and a floating menu button, by sending
 * them input and reading back what they report and draw. The pickers and the floating button have
 * fixtures that record callbacks and signals in vectors and counters; the mode rows are built anew
 * in each test. Picker animations run on a virtual clock, which has to be advanced past an
 * animation's length before the resting offset is read. The number strip and the regular mode row
 * leave the value to their owner: they report what the user did and settle on what the owner sets.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QWheelEvent>
#include <optional>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/FloatingActionBubble.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/ModeControlRegular.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/NumberPicker.h"
#include "UI/widgets/common/ScrollPicker.h"
#include "support/VirtualScheduler.h"

namespace {

namespace ev = widget_events;

// Animations move in frames; the last frame of one lands within a frame of its end.
constexpr qint64 frame = ValueAnimation::frameMs;

// Sends the event straight to the widget at its middle, without the event queue, so a report can
// be checked on the next line. Only the angle delta is filled in; the pixel delta stays empty, as
// with a plain mouse wheel.
void turnWheel(QWidget* w, QPoint angle) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// True when nothing at all was painted.
bool blank(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The empty flags matter: by default render also draws the window background and the children,
    // and that background would make an otherwise empty widget count as painted.
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// The loop-count picker of the song editor: 0..20 in cells 60 wide, 0 shown as "∞".
class NumberPickerTest : public ::testing::Test {
protected:
    NumberPickerTest() {
        // Three cells are in view, so the strip is 3 × 60 = 180 wide: x 0 to 60 is the left cell,
        // 60 to 120 the middle one and 120 to 180 the right one. The pointer positions in these
        // tests rest on that.
        picker.setItemSize(60, 50);
        picker.setRange(0, 20);
        picker.setZeroLabel(QStringLiteral("∞"));
        picker.show();
    }
    void report() {
        picker.setOnChanged([this](int v) {
            reports.push_back(v);
            // Read at each report, so a test may set the flag before or after calling report().
            // When it is on, the owner sets the value from inside the callback, so the picker has
            // to bear setValue in the middle of its own report.
            if (ownerTakesOver) picker.setValue(v);
        });
    }
    // Drags the strip by dx pixels in small steps, then lets go.
    void dragStrip(double dx) {
        // Starts in the middle of the strip. Ten even steps keep each move short of a cell: a drag
        // of -130 goes 13 pixels at a time, so the numbers on the way are passed one by one and
        // not jumped over.
        ev::press(&picker, {90, 25});
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) ev::move(&picker, {90 + dx * i / steps, 25});
        ev::release(&picker, {90 + dx, 25});
    }

    VirtualScheduler clock;
    NumberPicker picker;
    std::vector<int> reports;
    bool ownerTakesOver = true;
};

TEST_F(NumberPickerTest, ShowsTheValueInTheMiddleWithAnEmptyCellBeforeTheFirst) {
    EXPECT_EQ(picker.visibleTexts(), (QStringList{"", "∞", "1"}));
    EXPECT_EQ(picker.size(), QSize(180, 50));
    picker.setValue(20);
    // The extra frame lets the last animation step land; at exactly centreMs the strip may still
    // be a little short of its place.
    clock.advance(NumberPicker::centreMs + frame);
    EXPECT_EQ(picker.visibleTexts(), (QStringList{"19", "20", ""}));
}

TEST_F(NumberPickerTest, ScrollingOneCellReportsTheNextNumberOnce) {
    report();
    dragStrip(-60);
    EXPECT_EQ(reports, std::vector<int>{1});
    clock.advance(NumberPicker::centreMs + frame);
    EXPECT_EQ(picker.visibleTexts(), (QStringList{"∞", "1", "2"}));
    reports.clear();
    turnWheel(&picker, {0, -120});  // one notch on a mouse wheel
    EXPECT_EQ(reports, std::vector<int>{2});
}

TEST_F(NumberPickerTest, TheStripReturnsToAnOwnersValueItDidNotTakeOver) {
    ownerTakesOver = false;
    report();
    dragStrip(-130);  // two cells and a bit
    // The offset is 60 per number, so 130 pixels is 2.17 cells: 1 and 2 are each reported once as
    // they are passed, and the rest of 10 pixels is not enough for 3.
    EXPECT_EQ(reports, (std::vector<int>{1, 2}));
    // After a drag the way back starts at the release, with no settle delay, so half of centreMs
    // finds the strip between 130 and 0.
    clock.advance(NumberPicker::centreMs / 2);
    EXPECT_GT(picker.offset(), 0) << "still on its way back";
    clock.advance(NumberPicker::centreMs / 2 + frame);
    EXPECT_DOUBLE_EQ(picker.offset(), 0);
    EXPECT_EQ(reports, (std::vector<int>{1, 2})) << "the way back reports nothing";
}

// An owner that refuses a number (the loop panel while its track cannot loop, say) must
// hear the user pick the same number again once the strip is back on its own value.
TEST_F(NumberPickerTest, AfterSnappingBackTheSameNumberIsReportedAgain) {
    ownerTakesOver = false;
    report();
    dragStrip(-60);
    // Waits for the longest way back, the settle delay of a wheel turn and then the centring, so
    // the same wait serves the drag, the wheel notch and the tap.
    clock.advance(NumberPicker::settleDelayMs + NumberPicker::centreMs + frame);
    ASSERT_DOUBLE_EQ(picker.offset(), 0);
    dragStrip(-60);
    EXPECT_EQ(reports, (std::vector<int>{1, 1})) << "a drag";
    clock.advance(NumberPicker::settleDelayMs + NumberPicker::centreMs + frame);
    turnWheel(&picker, {0, -120});
    EXPECT_EQ(reports, (std::vector<int>{1, 1, 1})) << "a wheel notch";
    clock.advance(NumberPicker::settleDelayMs + NumberPicker::centreMs + frame);
    // x 150 is the middle of the right cell, which holds 1 while the strip rests on the owner's 0.
    ev::press(&picker, {150, 25});
    ev::release(&picker, {150, 25});
    EXPECT_EQ(reports, (std::vector<int>{1, 1, 1, 1})) << "a tap";
}

TEST_F(NumberPickerTest, ATapOnANeighbourPicksIt) {
    report();
    auto tap = [this](double x) {
        ev::press(&picker, {x, 25});
        ev::release(&picker, {x, 25});
        // The strip has to come to rest between taps, since what a tap picks depends on the number
        // lying under it at that moment.
        clock.advance(NumberPicker::centreMs + frame);
    };
    tap(150);  // the cell right of the middle
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_EQ(picker.visibleTexts(), (QStringList{"\u221E", "1", "2"}));
    tap(30);  // left of the middle
    EXPECT_EQ(reports, (std::vector<int>{1, 0}));
    // The value is 0 again here. The middle cell holds the value already chosen and the left one
    // holds no number, so neither tap adds a report.
    tap(90);  // the middle itself, and then the empty cell before the first
    tap(30);
    EXPECT_EQ(reports, (std::vector<int>{1, 0}));
}

TEST_F(NumberPickerTest, WithoutACallbackItScrollsAndSnapsBackSilently) {
    dragStrip(-60);
    // One whole cell: the strip follows the finger even with nobody listening, and the owner's
    // unchanged 0 then draws it back.
    EXPECT_DOUBLE_EQ(picker.offset(), 60);
    clock.advance(NumberPicker::centreMs + frame);
    EXPECT_DOUBLE_EQ(picker.offset(), 0);
}

TEST_F(NumberPickerTest, AWheelTurnSettlesOnTheOwnersValueAfterAPause) {
    ownerTakesOver = false;
    report();
    turnWheel(&picker, {0, -120});
    EXPECT_EQ(reports, std::vector<int>{1});
    // A wheel turn has no release to mark its end, so the strip waits settleDelayMs before going
    // back. One millisecond earlier it still stands a full cell off.
    clock.advance(NumberPicker::settleDelayMs - 1);
    EXPECT_DOUBLE_EQ(picker.offset(), 60);
    clock.advance(1 + NumberPicker::centreMs + frame);
    EXPECT_DOUBLE_EQ(picker.offset(), 0);
}

TEST_F(NumberPickerTest, AMaximumBelowTheMinimumDrawsAndReportsNothing) {
    // The callback is set, so the silence checked at the end comes from the range and not from a
    // missing listener.
    report();
    picker.setRange(5, 3);
    EXPECT_TRUE(picker.visibleTexts().isEmpty());
    EXPECT_TRUE(blank(&picker));
    dragStrip(-60);
    turnWheel(&picker, {0, -120});
    clock.advance(1000);
    EXPECT_TRUE(reports.empty());
}

// A wheel of ten rows, five in view (the middle row at y 100..150).
class ScrollPickerTest : public ::testing::Test {
protected:
    ScrollPickerTest() {
        // Five rows in 250 pixels makes each 50 high, so a row at rest in the middle has the
        // offset index × 50: row 2 is at 100, row 3 at 150.
        picker.resize(200, 250);
        picker.setItems({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
        picker.setSelectedIndex(2);
        // Connected after the first selection, so the lists start empty and hold only what the
        // test itself brings about.
        QObject::connect(&picker, &ScrollPicker::changed, [this](int i) { changes.push_back(i); });
        QObject::connect(&picker, &ScrollPicker::changedFinal, [this](int i, bool user) {
            finals.push_back({i, user});
        });
    }
    void dragBy(double dy) {
        ev::press(&picker, {100, 125});
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) ev::move(&picker, {100, 125 + dy * i / steps});
        ev::release(&picker, {100, 125 + dy});
    }

    VirtualScheduler clock;
    ScrollPicker picker;
    std::vector<int> changes;
    std::vector<std::pair<int, bool>> finals;
};

TEST_F(ScrollPickerTest, ATapBringsTheTappedRowToTheMiddle) {
    // y 175 lies in the row from 150 to 200, which holds row 3 while row 2 is in the middle.
    ev::press(&picker, {100, 175});  // the row just below the middle
    ev::release(&picker, {100, 175});
    clock.advance(ScrollPicker::tapMs / 2);
    EXPECT_TRUE(picker.isMoving());
    clock.advance(ScrollPicker::tapMs / 2 + frame);
    EXPECT_DOUBLE_EQ(picker.offset(), 150);
    EXPECT_EQ(changes, std::vector<int>{3});
    EXPECT_EQ(finals, (std::vector<std::pair<int, bool>>{{3, false}}))
        << "a tap is not the user turning the wheel";
}

TEST_F(ScrollPickerTest, AWheelTurnedByHandReportsEachRowAndEndsWithTheUserFlag) {
    // The offset goes from 100 to 270. That is 5.4 rows, so row 5 is the nearest and the wheel
    // snaps back 20 pixels to 5 × 50 = 250.
    dragBy(-170);  // three rows and a bit upwards
    EXPECT_EQ(changes, (std::vector<int>{3, 4, 5}));
    // changed comes during the movement, once for each row passed; changedFinal waits until the
    // wheel stands still.
    EXPECT_TRUE(finals.empty()) << "still coming to rest";
    clock.advance(ScrollPicker::snapMs + frame);
    EXPECT_DOUBLE_EQ(picker.offset(), 250) << "at rest on a row";
    EXPECT_EQ(finals, (std::vector<std::pair<int, bool>>{{5, true}}));
    EXPECT_FALSE(picker.isUserScrolling());

    changes.clear();
    finals.clear();
    turnWheel(&picker, {0, -120});  // a mouse wheel: one row on
    clock.advance(ScrollPicker::snapMs + frame);
    EXPECT_EQ(changes, std::vector<int>{6});
    EXPECT_EQ(finals, (std::vector<std::pair<int, bool>>{{6, true}}));
}

TEST_F(ScrollPickerTest, TheWheelFollowsItsOwnerExceptWhileTheUserTurnsIt) {
    picker.setSelectedIndex(7);
    EXPECT_DOUBLE_EQ(picker.offset(), 350);
    EXPECT_TRUE(changes.empty()) << "the owner's own row is not reported back";
    // A move by the owner still ends with changedFinal, its user flag false, and without any wait:
    // the offset is in place at once.
    EXPECT_EQ(finals, (std::vector<std::pair<int, bool>>{{7, false}}));
    finals.clear();
    picker.setSelectedIndex(7);
    EXPECT_TRUE(finals.empty()) << "a rebuild that moves nothing ends no movement";

    ev::press(&picker, {100, 125});
    // 65 pixels up takes the offset from 350 to about 415, which is 8.3 rows, so row 8 is in the
    // middle when the owner asks for row 0. The request is dropped, and the release settles on 8.
    ev::move(&picker, {100, 60});
    picker.setSelectedIndex(0);  // a rebuild while the user turns the wheel
    EXPECT_EQ(picker.selectedIndex(), 8);
    ev::release(&picker, {100, 60});
    clock.advance(ScrollPicker::snapMs + frame);
    EXPECT_EQ(finals.back(), (std::pair<int, bool>{8, true}));
}

TEST_F(ScrollPickerTest, TheMiddleRowGrowsToItsLargerSizeOverATenthOfASecond) {
    // Lets the growing of row 2, selected in the fixture, run out, so that both sizes are at their
    // ends before the next change.
    clock.advance(ScrollPicker::fontMs + frame);
    EXPECT_DOUBLE_EQ(picker.fontSizeOf(2), ScrollPicker::selectedFontSize);
    EXPECT_DOUBLE_EQ(picker.fontSizeOf(3), ScrollPicker::rowFontSize);
    picker.setSelectedIndex(3);
    // Halfway through, both rows have to be strictly between the two sizes: the old row shrinks
    // while the new one grows, and neither jumps.
    clock.advance(ScrollPicker::fontMs / 2);
    const double growing = picker.fontSizeOf(3);
    const double shrinking = picker.fontSizeOf(2);
    EXPECT_GT(growing, ScrollPicker::rowFontSize);
    EXPECT_LT(growing, ScrollPicker::selectedFontSize);
    EXPECT_GT(shrinking, ScrollPicker::rowFontSize);
    EXPECT_LT(shrinking, ScrollPicker::selectedFontSize);
    clock.advance(ScrollPicker::fontMs / 2 + frame);
    EXPECT_DOUBLE_EQ(picker.fontSizeOf(3), ScrollPicker::selectedFontSize);
    EXPECT_DOUBLE_EQ(picker.fontSizeOf(2), ScrollPicker::rowFontSize);
    EXPECT_DOUBLE_EQ(picker.fontSizeOf(4), ScrollPicker::rowFontSize);
}

TEST_F(ScrollPickerTest, AnEmptyWheelReportsNothing) {
    picker.setItems({});
    // Only finals is cleared, so emptying the list may end a movement but must not report a row
    // through changed.
    finals.clear();
    dragBy(-100);
    ev::press(&picker, {100, 175});
    ev::release(&picker, {100, 175});
    turnWheel(&picker, {0, -120});
    picker.setSelectedIndex(3);
    clock.advance(2000);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(finals.empty());
}

TEST(ModeControlRegular, PressingReportsTheIndexAndTheOwnerMovesTheSelection) {
    ModeControlRegular control;
    control.setOptions({"Beats", "Seconds"});
    control.setSelected(0);
    std::vector<int> pressed;
    control.setOnSelected([&](int i) { pressed.push_back(i); });
    // click() runs the callback before it returns, so the press can be checked at once.
    control.button(1)->click();
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_EQ(control.selectedButton(), 0) << "the control does not select by itself";
    control.setSelected(1);
    EXPECT_EQ(control.selectedButton(), 1);
}

// A locked row on the drum cards' grey drew its chosen button in that same grey, so the
// outlined other button looked chosen.
TEST(ModeControlRegular, ALockedRowStillShowsWhichButtonIsChosen) {
    QWidget card;
    card.setStyleSheet(QStringLiteral("background: #424242;"));
    auto* control = new ModeControlRegular(&card);
    control->setOptions({"Beats", "Seconds"});
    control->setSelected(0);
    // A null callback is what locks the row: the buttons are disabled, yet the selection set
    // before stays.
    control->setOnSelected(nullptr);
    card.resize(300, 60);
    control->resize(control->sizeHint());
    card.show();
    auto brightness = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32);
        // Filled with the card's own grey, 0x42 or 66, so whatever a button leaves unpainted
        // counts as card. An outlined button then averages close to 66 and a filled one clearly
        // differs.
        image.fill(QColor(0x42, 0x42, 0x42));
        w->render(&image);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
        return sum / (image.width() * image.height());
    };
    EXPECT_FALSE(control->button(0)->isEnabled());
    const double chosen = brightness(control->button(0));
    const double other = brightness(control->button(1));
    // The margin of 10 out of 255 keeps the thin outline and the label from deciding the result;
    // the chosen button also has to average above 66 + 10 = 76, or it would melt into the card.
    EXPECT_GT(chosen, other + 10) << chosen << " vs " << other;
    EXPECT_GT(chosen, 0x42 + 10) << "the chosen button stands out from the card";
}

// The trainer's Beats/Seconds stayed bright blue on a panel greyed as the amplifier went,
// and so did the USB page's route buttons: a row greyed by its page is drawn greyed, and
// bright again when the page is.
TEST(ModeControlRegular, ARowGreyedByItsPageIsDrawnGreyed) {
    QWidget page;
    auto* control = new ModeControlRegular(&page);
    control->setOptions({"Beats", "Seconds"});
    control->setSelected(0);
    // A callback is needed here: without one the row would be locked from the start, and there
    // would be no bright state to compare with.
    control->setOnSelected([](int) {});
    control->resize(240, 40);
    page.show();
    auto fill = [control] {
        QPushButton* b = control->button(0);
        // Samples the middle column close to the top edge, to hit the button's fill and not the
        // label's letters.
        return b->grab().toImage().pixelColor(b->width() / 2, 3);
    };
    const QColor bright = fill();
    // Qt passes the disabled state of a parent on to its children, so the control is never told
    // directly and has to notice the change itself.
    page.setEnabled(false);
    EXPECT_FALSE(control->button(0)->isEnabled());
    const QColor greyed = fill();
    EXPECT_NE(greyed, bright);
    // Equal red and blue rule out the blue fill, whatever shade of grey is used.
    EXPECT_EQ(greyed.red(), greyed.blue()) << "grey";
    page.setEnabled(true);
    EXPECT_TRUE(control->button(0)->isEnabled());
    EXPECT_EQ(fill(), bright);
}

TEST(ModeControl, ARowGreyedByItsPageIsDrawnDesaturated) {
    QWidget page;
    auto* control = new ModeControl(&page);
    control->setOptions(QString(), {"Normal", "Reamp"}, {1, 2});
    control->setColor(AppColors::blue);
    control->setValue(1);
    // Compares the style sheet and not pixels: the control has to write a new one when its page is
    // disabled and the very same one again when it is enabled.
    const QString bright = control->button(1)->styleSheet();
    page.setEnabled(false);
    EXPECT_NE(control->button(1)->styleSheet(), bright);
    page.setEnabled(true);
    EXPECT_EQ(control->button(1)->styleSheet(), bright);
}

TEST(ModeControlRegular, AnIndexOutsideTheOptionsSelectsNothing) {
    ModeControlRegular control;
    control.setOptions({"Normal", "Reamp", "Dry Out"});
    control.setOnSelected([](int) {});
    // The valid indexes are 0 to 2, so these are one below, the first one past the end and one far
    // past it.
    for (int index : {-1, 3, 10}) {
        control.setSelected(index);
        EXPECT_EQ(control.selectedButton(), -1) << index;
        // The buttons are checked as well as the answer -1, since a button could still be drawn
        // chosen when the index says that none is.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(control.button(i)->styleSheet().contains("background: transparent"))
                << index << " button " << i;
    }
}

TEST(ModeControlRegular, WithoutACallbackEveryButtonIsDisabled) {
    ModeControlRegular control;
    control.setOptions({"Normal", "Auto"});
    control.setSelected(0);
    // The control is never shown, so it is given a size by hand; grab() can draw a hidden widget,
    // but the sampled pixel has to lie inside the button.
    control.resize(240, 40);
    EXPECT_FALSE(control.button(0)->isEnabled());
    EXPECT_FALSE(control.button(1)->isEnabled());
    // Its selected button does not look like one that takes a press.
    auto fillOf = [&control] {
        QPushButton* b = control.button(0);
        return b->grab().toImage().pixelColor(b->width() / 2, 3);
    };
    const QColor disabled = fillOf();
    EXPECT_NE(disabled, AppColors::blue);
    EXPECT_EQ(disabled.red(), disabled.blue()) << "grey";
    // Setting a callback later both enables the buttons and restyles them at once; the selection
    // made while locked is kept and now drawn in full blue.
    control.setOnSelected([](int) {});
    EXPECT_TRUE(control.button(0)->isEnabled());
    EXPECT_EQ(fillOf(), AppColors::blue);
}

class FloatingActionBubbleTest : public ::testing::Test {
protected:
    FloatingActionBubbleTest() {
        page.resize(400, 600);
        // The page is the parent and deletes the bubble, so the plain pointer needs no delete of
        // its own.
        bubble = new FloatingActionBubble(&page);
        bubble->resize(page.size());
        QList<Bubble> items;
        for (const char* title : {"Media Library", "Files", "Online", "Setlist"}) {
            Bubble b;
            b.title = title;
            b.bubbleColor = Qt::blue;
            // title is captured by value: the loop variable is gone after its round, but the
            // pointer still refers to a string literal, which lives as long as the program.
            b.onPress = [this, title] { entryPresses.push_back(title); };
            items.append(b);
        }
        bubble->setItems(items);
        bubble->setOnPress([this] { ++presses; });
    }

    QWidget page;
    FloatingActionBubble* bubble;
    int presses = 0;
    std::vector<QString> entryPresses;
};

TEST_F(FloatingActionBubbleTest, EntriesSlideUpOutOfTheMainButtonAsItOpens) {
    bubble->setProgress(0.5);
    // Entry i of n is 40 × (n − i) × (1 − v) below its place.
    const int drops[] = {80, 60, 40, 20};
    // With n = 4 and v = 0.5, entry 0 is 40 × 4 × 0.5 = 80 below its place and entry 3 is 40 × 1 ×
    // 0.5 = 20. The opacity follows the progress itself.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bubble->entry(i)->geometry(),
                  bubble->entryRestingGeometry(i).translated(0, drops[i]))
            << i;
        EXPECT_DOUBLE_EQ(bubble->entry(i)->opacity(), 0.5) << i;
    }
    EXPECT_LT(bubble->entryRestingGeometry(0).top(), bubble->entryRestingGeometry(3).top())
        << "the first entry is at the top";
    EXPECT_LT(bubble->entryRestingGeometry(3).bottom(), bubble->mainButton()->geometry().top());
    EXPECT_EQ(bubble->entryRestingGeometry(3).right(), bubble->mainButton()->geometry().right());
}

TEST_F(FloatingActionBubbleTest, ClosedOnlyTheMainButtonTakesThePointer) {
    EXPECT_FALSE(bubble->entry(0)->isVisible());
    // A widget's mask also limits where it takes the pointer, so a point outside it goes to what
    // lies below.
    EXPECT_FALSE(bubble->mask().contains(QPoint(20, 20))) << "the veil lets clicks through";
    EXPECT_TRUE(bubble->mask().contains(bubble->mainButton()->geometry().center()));
    bubble->mainButton()->click();
    EXPECT_EQ(presses, 1);

    bubble->setProgress(1);
    // An empty region from mask() means that no mask is set, not that nothing is let in.
    EXPECT_TRUE(bubble->mask().isEmpty()) << "open, the whole area is the control's";
    // The veil runs the same callback as the main button, so the count goes from 1 to 2.
    ev::press(bubble, {20, 20});  // on the veil
    EXPECT_EQ(presses, 2);
    bubble->entry(2)->click();
    EXPECT_EQ(entryPresses, std::vector<QString>{"Online"});
}

TEST_F(FloatingActionBubbleTest, TheBackActionClosesANearlyOpenMenuInstead) {
    struct Case {
        double progress;
        bool mayLeave;
        int presses;
    };
    // The limit is strict: at 0.81 the back action presses the button and the page stays, at
    // exactly 0.8 the page may leave and nothing is pressed.
    const Case cases[] = {{1.0, false, 1}, {0.81, false, 1}, {0.8, true, 0}, {0.0, true, 0}};
    for (const auto& c : cases) {
        presses = 0;
        bubble->setProgress(c.progress);
        // Starts empty, so an answer that does not come at once fails the check too and is not
        // taken for a false.
        std::optional<bool> answer;
        bubble->popScope()->onWillPop([&](bool mayLeave) { answer = mayLeave; });
        EXPECT_EQ(answer, c.mayLeave) << c.progress;
        EXPECT_EQ(presses, c.presses) << c.progress;
    }
}

}  // namespace
