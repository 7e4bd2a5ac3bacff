#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "UI/WidgetEvents.h"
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

TEST_F(SnackBarTest, ShowsInTheWindowForItsTimeWithTheKindsColour) {
    const std::pair<SnackBar::Kind, QColor> kinds[] = {
        {SnackBar::Kind::Success, QColor(0x4C, 0xAF, 0x50)},
        {SnackBar::Kind::Error, QColor(0xF4, 0x43, 0x36)},
        {SnackBar::Kind::Warning, QColor(0xFF, 0x57, 0x22)},
    };
    for (const auto& [kind, colour] : kinds) {
        SnackBar* bar = SnackBar::show(child, "Imported 1 preset", kind);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), &window);
        EXPECT_EQ(SnackBar::current(child), bar);
        EXPECT_EQ(bar->text(), "Imported 1 preset");
        EXPECT_EQ(bar->palette().color(QPalette::Window), colour);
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

TEST_F(SnackBarTest, FollowsTheWindowWidthAndGoesOnATap) {
    SnackBar* bar = SnackBar::show(&window, "Error saving file", SnackBar::Kind::Error);
    window.resize(300, 500);
    EXPECT_LE(bar->geometry().right(), 300);
    EXPECT_LE(bar->geometry().bottom(), 500);
    widget_events::press(bar, {10, 10});
    EXPECT_EQ(SnackBar::current(&window), nullptr);
}

TEST(SnackBar, NoContextShowsNothing) {
    EXPECT_EQ(SnackBar::show(nullptr, "x", SnackBar::Kind::Error), nullptr);
    EXPECT_EQ(SnackBar::current(nullptr), nullptr);
}

}  // namespace
