#include <gtest/gtest.h>

#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "UI/WidgetEvents.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/common/SnackBar.h"
#include "support/VirtualScheduler.h"

namespace {

class SnackBarTest : public ::testing::Test {
protected:
    SnackBarTest() {
        window.resize(600, 400);
        child = new QWidget(&window);
        window.show();
    }
    VirtualScheduler clock;
    QWidget window;
    QWidget* child = nullptr;
};

// White on the theme's green was 2.78:1 and on the deep orange 3.16:1: each kind keeps its
// hue, darkened until its white text reads at 4.5:1.
TEST_F(SnackBarTest, ShowsInTheWindowForItsTimeWithTheKindsColour) {
    const std::pair<SnackBar::Kind, QColor> kinds[] = {
        {SnackBar::Kind::Success, QColor(0x4C, 0xAF, 0x50)},
        {SnackBar::Kind::Error, QColor(0xF4, 0x43, 0x36)},
        {SnackBar::Kind::Warning, QColor(0xFF, 0x57, 0x22)},
    };
    for (const auto& [kind, theme] : kinds) {
        SnackBar* bar = SnackBar::show(child, "Imported 1 preset", kind);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), &window);
        EXPECT_EQ(SnackBar::current(child), bar);
        EXPECT_EQ(bar->text(), "Imported 1 preset");
        const QColor fill = bar->palette().color(QPalette::Window);
        EXPECT_EQ(fill, SnackBar::colorOf(kind));
        EXPECT_GE(text_contrast::contrastRatio(bar->palette().color(QPalette::WindowText), fill),
                  text_contrast::readableRatio);
        EXPECT_NEAR(fill.hslHueF(), theme.hslHueF(), 0.02) << "still its kind's colour";
        EXPECT_EQ(bar->font().pixelSize(), 20);
        EXPECT_LE(bar->geometry().bottom(), window.height());

        clock.advance(3999);
        EXPECT_EQ(SnackBar::current(&window), bar);
        clock.advance(1);
        EXPECT_EQ(SnackBar::current(&window), nullptr);
    }
}

TEST_F(SnackBarTest, ANewNoticeReplacesTheOneShowing) {
    QPointer<SnackBar> first = SnackBar::show(&window, "Preset not found", SnackBar::Kind::Error);
    SnackBar* second = SnackBar::show(child, "Saved", SnackBar::Kind::Success);
    EXPECT_EQ(SnackBar::current(&window), second);
    EXPECT_TRUE(first.isNull() || first->isHidden());
    // The first one's timer must not put away the second one early.
    clock.advance(3000);
    EXPECT_EQ(SnackBar::current(&window), second);
}

TEST_F(SnackBarTest, FollowsTheWindowWidth) {
    SnackBar* bar = SnackBar::show(&window, "Error saving file", SnackBar::Kind::Error);
    window.resize(300, 500);
    EXPECT_LE(bar->geometry().right(), 300);
    EXPECT_LE(bar->geometry().bottom(), 500);
}

// A notice over a control took the tap that was meant for the control: the tap put the
// notice away and did nothing else. Now the tap reaches the control and puts the notice
// away too, short notices and those waiting to be read alike.
TEST_F(SnackBarTest, ATapOnACoveredControlReachesItAndPutsTheNoticeAway) {
    auto* button = new QPushButton("Bright", &window);
    button->setGeometry(0, 300, 600, 100);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    for (bool untilRead : {false, true}) {
        SCOPED_TRACE(untilRead);
        SnackBar* bar = untilRead
                            ? SnackBar::showUntilRead(&window, "No output", SnackBar::Kind::Warning)
                            : SnackBar::show(&window, "Connected again", SnackBar::Kind::Success);
        const QPoint middle = bar->geometry().center();
        ASSERT_TRUE(button->geometry().contains(middle)) << "the bar stands over the button";
        EXPECT_EQ(window.childAt(middle), button) << "the bar takes no mouse events";
        QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFrom(&window, middle));
        EXPECT_EQ(clicks, untilRead ? 2 : 1);
        EXPECT_EQ(SnackBar::current(&window), nullptr);
    }
    // A press elsewhere leaves a notice be.
    SnackBar::showUntilRead(&window, "No output", SnackBar::Kind::Warning);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(SnackBar::unread(&window), nullptr);
}

// The green "connected again" bar covered the Bright switch and the band labels for
// seconds: a pointer that comes over a short notice is reaching for what is under it, and
// the notice makes way. One resting where a notice appears, or a notice to be read, stays.
TEST_F(SnackBarTest, AShortNoticeMakesWayForAPointerThatComesOverIt) {
    QWindow* handle = window.windowHandle();
    ASSERT_TRUE(handle);
    auto moveTo = [handle](const QPoint& inWindow) {
        QCursor::setPos(handle->mapToGlobal(inWindow));
        QTest::mouseMove(handle, inWindow);
    };
    moveTo({300, 20});
    SnackBar* bar = SnackBar::show(&window, "Connected again", SnackBar::Kind::Success);
    const QPoint over = bar->geometry().center();
    moveTo(over);
    EXPECT_EQ(SnackBar::current(&window), nullptr) << "the pointer came over it";

    bar = SnackBar::show(&window, "Connected again", SnackBar::Kind::Success);
    moveTo(over + QPoint(5, 0));
    EXPECT_EQ(SnackBar::current(&window), bar) << "it appeared under a pointer already there";
    moveTo({300, 20});
    moveTo(over);
    EXPECT_EQ(SnackBar::current(&window), nullptr);

    SnackBar* unread = SnackBar::showUntilRead(&window, "No output", SnackBar::Kind::Warning);
    moveTo({300, 20});
    moveTo(unread->geometry().center());
    EXPECT_EQ(SnackBar::unread(&window), unread) << "a notice to be read stays";
}

TEST(SnackBar, NoContextShowsNothing) {
    EXPECT_EQ(SnackBar::show(nullptr, "x", SnackBar::Kind::Error), nullptr);
    EXPECT_EQ(SnackBar::current(nullptr), nullptr);
}

}  // namespace
