/*
 * Checks one list row on its own: how it shortens and restores its texts, what it paints when
 * selected, dragged or marked, and how presses turn into taps or long presses. Each test builds a
 * row, lays it out at a chosen width and then reads its labels, grabbed pixels or signal counts.
 * The gesture tests advance the fixture's virtual clock between press and release instead of
 * waiting. The clock belongs to the fixture, so it outlives the rows, which live on the stack of
 * each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

#include "UI/WidgetEvents.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/theme/AppColors.h"
#include "support/VirtualScheduler.h"

namespace {

class JamListRowTest : public ::testing::Test {
protected:
    // Laid out at width w, as a list lays its rows out.
    static void layOut(JamListRow& row, int w) {
        // The row's own height is passed back unchanged, so the tests can check the height it
        // chose: 56 without a subtitle, 64 with one.
        row.resize(w, row.height());
        row.show();
        // Delivers the pending resize and layout events, so that label widths and shortened texts
        // are up to date when the test reads them.
        QCoreApplication::processEvents();
    }
    static QColor backgroundOf(JamListRow& row) {
        // A band the texts and the marks never reach, inside the focus mark's frame (a row
        // shown alone is a window's one stop, and takes the focus).
        return row.grab().toImage().pixelColor(row.width() / 2, 6);
    }
    VirtualScheduler clock;
};

TEST_F(JamListRowTest, ATitleTooLongEndsInAnEllipsisAndShowsWholeAsTheTooltip) {
    const QString name = QStringLiteral("A rather long backing track name that cannot fit");
    JamListRow row(name, QStringLiteral("Some artist with a long name as well"));
    layOut(row, 160);
    const QString shown = row.titleLabel()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // An ellipsis alone proves little: the shortened text, measured in the label's own font, must
    // also fit the label, or its end would still be clipped.
    EXPECT_LE(row.titleLabel()->fontMetrics().horizontalAdvance(shown), row.titleLabel()->width());
    EXPECT_TRUE(row.subtitleLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(row.title(), name) << "the row keeps the whole name";
    EXPECT_EQ(row.toolTip(), name + "\nSome artist with a long name as well");

    // Widened, the whole name shows again and the tooltip goes.
    layOut(row, 2000);
    EXPECT_EQ(row.titleLabel()->text(), name);
    EXPECT_TRUE(row.toolTip().isEmpty());
}

TEST_F(JamListRowTest, AShortTitleIsShownWholeWithoutATooltip) {
    JamListRow row(QStringLiteral("Blues"));
    layOut(row, 300);
    EXPECT_EQ(row.titleLabel()->text(), "Blues");
    EXPECT_TRUE(row.toolTip().isEmpty());
    EXPECT_EQ(row.height(), 56);
    EXPECT_FALSE(row.subtitleLabel()->isVisible());
}

TEST_F(JamListRowTest, SelectedRowsShowWhiteTextOnDarkBlue) {
    JamListRow row(QStringLiteral("Blues"), QStringLiteral("3 tracks"));
    layOut(row, 300);
    EXPECT_EQ(row.height(), 64);
    EXPECT_NE(backgroundOf(row), JamListRow::selectedBackground);
    EXPECT_EQ(row.subtitleLabel()->palette().color(QPalette::WindowText), AppColors::grey);

    row.setSelected(true);
    EXPECT_EQ(backgroundOf(row), JamListRow::selectedBackground);
    EXPECT_EQ(row.titleLabel()->palette().color(QPalette::WindowText), AppColors::white);
    EXPECT_EQ(row.subtitleLabel()->palette().color(QPalette::WindowText), AppColors::white);

    // The row is still selected here, so this also checks that the drag colour wins over the
    // selected background.
    row.setDragging(true);
    EXPECT_EQ(backgroundOf(row), AppColors::grey700) << "the dragged row is drawn on grey 700";

    row.setDragging(false);
    row.setSelected(false);
    EXPECT_NE(backgroundOf(row), JamListRow::selectedBackground);
    EXPECT_EQ(row.subtitleLabel()->palette().color(QPalette::WindowText), AppColors::grey);
}

TEST_F(JamListRowTest, AMarkStandsInForTheTrailingWidget) {
    JamListRow row(QStringLiteral("Blues"));
    auto* trailing = new QLabel(QStringLiteral(">"));
    row.setTrailing(trailing);
    layOut(row, 300);
    EXPECT_TRUE(trailing->isVisible());

    row.setMark(JamListRow::Mark::unchecked);
    EXPECT_FALSE(trailing->isVisible());
    const QImage shown = row.grab().toImage();
    bool greyCircle = false;
    // The circle is looked for by colour in the last 48 pixels of the width, which is x from 252
    // to 299 for a row 300 wide. One pixel of exactly that grey is enough, so the test does not
    // depend on where in the strip the circle stands. Both loops stop at the first hit.
    for (int x = row.width() - 48; x < row.width() && !greyCircle; ++x)
        for (int y = 0; y < row.height() && !greyCircle; ++y)
            greyCircle = shown.pixelColor(x, y) == JamListRow::uncheckedMarkColor();
    EXPECT_TRUE(greyCircle) << "the empty circle is drawn in the one unchecked grey";

    row.setMark(JamListRow::Mark::none);
    EXPECT_TRUE(trailing->isVisible());
}

TEST_F(JamListRowTest, TapLongPressAndScrollOnTheRow) {
    JamListRow row(QStringLiteral("Blues"));
    layOut(row, 300);
    QSignalSpy taps(&row, &JamListRow::tapped);
    QSignalSpy longPresses(&row, &JamListRow::longPressed);
    const QPointF c = QRectF(row.rect()).center();

    // Released one millisecond before the long-press time is up, so this still counts as a tap.
    widget_events::press(&row, c);
    clock.advance(JamListRow::longPressMs - 1);
    widget_events::release(&row, c);
    EXPECT_EQ(taps.count(), 1);
    EXPECT_EQ(longPresses.count(), 0);

    // Held for exactly the long-press time. The release that follows must add nothing, so the tap
    // count stays at the 1 from the first press.
    widget_events::press(&row, c);
    clock.advance(JamListRow::longPressMs);
    widget_events::release(&row, c);
    EXPECT_EQ(taps.count(), 1) << "a long press is not also a tap";
    ASSERT_EQ(longPresses.count(), 1);
    // The signal carries the place of the press in global coordinates, while the press itself was
    // given in the row's own.
    EXPECT_EQ(longPresses.at(0).at(0).toPoint(), row.mapToGlobal(c.toPoint()));

    // The move of 20 pixels comes before the clock advances, so it has to call off the long press
    // as well as the tap: both counts stay at 1.
    widget_events::press(&row, c);
    widget_events::move(&row, c + QPointF(0, 20));
    clock.advance(JamListRow::longPressMs);
    widget_events::release(&row, c + QPointF(0, 20));
    EXPECT_EQ(taps.count(), 1) << "a press that became a scroll is neither";
    EXPECT_EQ(longPresses.count(), 1);

    // With long press off, the same long hold ends as a plain tap: taps go from 1 to 2 and long
    // presses stay at 1.
    row.setLongPressEnabled(false);
    widget_events::press(&row, c);
    clock.advance(JamListRow::longPressMs);
    widget_events::release(&row, c);
    EXPECT_EQ(longPresses.count(), 1) << "a row without long press";
    EXPECT_EQ(taps.count(), 2) << "still taps";
}

TEST_F(JamListRowTest, ARowHiddenWhilePressedForgetsThePress) {
    JamListRow row(QStringLiteral("Blues"));
    layOut(row, 300);
    QSignalSpy longPresses(&row, &JamListRow::longPressed);
    widget_events::press(&row, QPointF(20, 20));
    // No release is sent. Hiding alone must end the press, or the long press would be reported for
    // a row that is no longer on the screen.
    row.hide();
    clock.advance(JamListRow::longPressMs);
    EXPECT_EQ(longPresses.count(), 0);
}

}  // namespace
