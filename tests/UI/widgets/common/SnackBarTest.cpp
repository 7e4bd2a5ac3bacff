#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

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
    ~SnackBarTest() override {
        for (SnackBar* bar : SnackBar::all(&window)) bar->dismiss();
    }
    std::vector<SnackBar*> inSight() {
        std::vector<SnackBar*> shown;
        for (SnackBar* bar : SnackBar::all(&window))
            if (bar->isVisible()) shown.push_back(bar);
        return shown;
    }
    static bool overlaps(const std::vector<SnackBar*>& bars) {
        for (size_t i = 0; i < bars.size(); ++i)
            for (size_t j = i + 1; j < bars.size(); ++j)
                if (bars[i]->geometry().intersects(bars[j]->geometry())) return true;
        return false;
    }
    VirtualScheduler clock;
    QWidget window;
    QWidget* child = nullptr;
};

// White on the theme's green was 2.78:1 and on the deep orange 3.16:1: each kind keeps its
// hue, darkened until its white text reads at 4.5:1. Progress ("Connecting") was drawn in
// the failure's deep orange: it has a blue of its own.
TEST_F(SnackBarTest, ShowsInTheWindowForItsTimeWithTheKindsColour) {
    const std::pair<SnackBar::Kind, QColor> kinds[] = {
        {SnackBar::Kind::Success, QColor(0x4C, 0xAF, 0x50)},
        {SnackBar::Kind::Error, QColor(0xF4, 0x43, 0x36)},
        {SnackBar::Kind::Warning, QColor(0xFF, 0x57, 0x22)},
        {SnackBar::Kind::Info, QColor(0x21, 0x96, 0xF3)},
    };
    for (const auto& [kind, theme] : kinds) {
        SCOPED_TRACE(int(kind));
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
        EXPECT_LE(bar->geometry().bottom(), window.height());

        clock.advance(3999);
        EXPECT_EQ(SnackBar::current(&window), bar);
        clock.advance(1);
        EXPECT_EQ(SnackBar::current(&window), nullptr);
    }
    const auto hueApart = [](SnackBar::Kind a, SnackBar::Kind b) {
        const double d = std::abs(SnackBar::colorOf(a).hslHueF() - SnackBar::colorOf(b).hslHueF());
        return std::min(d, 1.0 - d);
    };
    EXPECT_GT(hueApart(SnackBar::Kind::Info, SnackBar::Kind::Error), 0.25);
    EXPECT_GT(hueApart(SnackBar::Kind::Info, SnackBar::Kind::Warning), 0.25);
}

// A short notice makes way for the next short one; a failure stays its time beside it.
TEST_F(SnackBarTest, ANewShortNoticeReplacesTheLastButNotAFailure) {
    QPointer<SnackBar> saved = SnackBar::show(&window, "Saved", SnackBar::Kind::Success);
    SnackBar* failed = SnackBar::show(child, "Preset not found", SnackBar::Kind::Error);
    EXPECT_TRUE(saved.isNull() || saved->isHidden());
    SnackBar* imported = SnackBar::show(child, "Imported", SnackBar::Kind::Success);
    EXPECT_EQ(SnackBar::current(&window), imported);
    EXPECT_EQ(inSight(), (std::vector<SnackBar*>{failed, imported}));
    EXPECT_FALSE(overlaps(inSight()));
    // The first one's timer must not put away the next one early.
    clock.advance(3000);
    EXPECT_EQ(SnackBar::current(&window), imported);
}

TEST_F(SnackBarTest, FollowsTheWindowWidth) {
    SnackBar* bar = SnackBar::show(&window, "Error saving file", SnackBar::Kind::Error);
    window.resize(300, 500);
    EXPECT_LE(bar->geometry().right(), 300);
    EXPECT_LE(bar->geometry().bottom(), 500);
}

// A press meant to put a notice away went through it to the control under it: on a
// setlist it opened another song and stopped the set. The press is the notice's alone,
// for short notices and those to be read alike; the release after it reaches nothing.
TEST_F(SnackBarTest, APressOnANoticePutsItAwayAndReachesNothingUnderIt) {
    auto* button = new QPushButton("Broken", &window);
    button->setGeometry(0, 200, 600, 200);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    for (bool untilRead : {false, true}) {
        SCOPED_TRACE(untilRead);
        SnackBar* bar = untilRead
                            ? SnackBar::showUntilRead(&window, "No output", SnackBar::Kind::Warning)
                            : SnackBar::show(&window, "Connected again", SnackBar::Kind::Success);
        const QPoint middle = bar->geometry().center();
        ASSERT_EQ(window.childAt(middle), bar);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(SnackBar::current(&window), nullptr);
    }
    // A press elsewhere leaves a notice be.
    SnackBar::showUntilRead(&window, "No output", SnackBar::Kind::Warning);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(SnackBar::unread(&window), nullptr);
}

// A warning to be read hid every later notice until it was put away: the failures of a
// set and of a save came to light only then. The newest always stands in sight, with
// every failure; what does not fit is counted on the top one and comes up in turn.
TEST_F(SnackBarTest, TheNewestAndEveryFailureStayInSightAndTheRestAreCounted) {
    SnackBar* warning =
        SnackBar::showUntilRead(&window, "No audio output", SnackBar::Kind::Warning);
    SnackBar* failure = SnackBar::showUntilRead(&window, "The track library could not be saved",
                                                SnackBar::Kind::Error);
    EXPECT_EQ(inSight(), (std::vector<SnackBar*>{warning, failure}));
    EXPECT_FALSE(overlaps(inSight()));
    EXPECT_EQ(SnackBar::current(&window), failure) << "the newest stands lowest";
    EXPECT_GT(failure->geometry().top(), warning->geometry().top());

    std::vector<SnackBar*> later;
    for (int i = 0; i < 3; ++i)
        later.push_back(SnackBar::showUntilRead(&window, QStringLiteral("Warning %1").arg(i),
                                                SnackBar::Kind::Warning));
    const std::vector<SnackBar*> shown = inSight();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), later.back()) << "the newest";
    EXPECT_NE(std::find(shown.begin(), shown.end(), failure), shown.end()) << "the failure";
    EXPECT_FALSE(overlaps(shown));
    const int waiting = SnackBar::queuedUnread(&window);
    EXPECT_EQ(waiting, 5 - int(shown.size()));
    ASSERT_GT(waiting, 0);
    auto* more = shown.front()->findChild<QLabel*>("SnackBarMore");
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->text(), QStringLiteral("+%1 more").arg(waiting));

    // Put away one by one, the next comes up; none is lost.
    int seen = 0;
    while (SnackBar* top = SnackBar::current(&window)) {
        ASSERT_TRUE(top->isVisible());
        top->dismiss();
        ASSERT_LT(++seen, 10);
    }
    EXPECT_EQ(seen, 5);
}

// Ten bad songs were ten notices to put away one by one: news of one kind is one notice,
// with a count, each line said once, and a line can be taken back when its news is over.
TEST_F(SnackBarTest, NewsOfOneKindIsOneNoticeWithACount) {
    auto heading = [](int n) { return QStringLiteral("%1 songs cannot be played:").arg(n); };
    const QString broken = QStringLiteral("\u201CBroken\u201D: not found");
    const QString text = QStringLiteral("\u201CText\u201D: not audio");
    SnackBar::showInGroup(&window, "songs", broken, SnackBar::Kind::Error, heading);
    SnackBar::showInGroup(&window, "songs", text, SnackBar::Kind::Warning, heading);
    SnackBar* bar = SnackBar::showInGroup(&window, "songs", broken, SnackBar::Kind::Error, heading);
    ASSERT_EQ(SnackBar::all(&window).size(), 1u);
    EXPECT_EQ(bar->text(), "2 songs cannot be played:\n" + broken + "\n" + text);
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error) << "the worse of its lines";
    EXPECT_TRUE(bar->untilRead());
    clock.advance(60000);
    EXPECT_TRUE(bar->isVisible());

    EXPECT_TRUE(SnackBar::withdraw(&window, text));
    EXPECT_EQ(bar->lines(), QStringList{broken});
    EXPECT_TRUE(SnackBar::withdraw(&window, broken));
    EXPECT_EQ(SnackBar::current(&window), nullptr) << "nothing left to say";
    EXPECT_FALSE(SnackBar::withdraw(&window, broken));

    // The same notice told again stands once, as the newest.
    SnackBar::showUntilRead(&window, "No audio output", SnackBar::Kind::Warning);
    SnackBar::showUntilRead(&window, "Disk slow", SnackBar::Kind::Warning);
    SnackBar* again = SnackBar::showUntilRead(&window, "No audio output", SnackBar::Kind::Warning);
    ASSERT_EQ(SnackBar::all(&window).size(), 2u);
    EXPECT_EQ(SnackBar::current(&window), again);
}

// A dialog has no page to lay out above the strip: it grows by it, and its controls stay
// where they were, none of them under the notice.
TEST_F(SnackBarTest, ADialogGrowsForItsNoticeAndItsControlsStayPut) {
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* save = new QPushButton("Save", &dialog);
    column->addWidget(new QLabel("A preset", &dialog));
    column->addWidget(save);
    dialog.resize(400, 200);
    dialog.show();
    const QRect before = save->geometry();
    const int height = dialog.height();
    SnackBar* bar = SnackBar::show(&dialog, "Error saving file", SnackBar::Kind::Error);
    EXPECT_EQ(save->geometry(), before);
    EXPECT_FALSE(bar->geometry().intersects(save->geometry()));
    EXPECT_GT(dialog.height(), height);
    EXPECT_TRUE(dialog.rect().contains(bar->geometry()));
    bar->dismiss();
    EXPECT_EQ(dialog.height(), height);
    EXPECT_EQ(save->geometry(), before);
}

TEST(SnackBar, NoContextShowsNothing) {
    EXPECT_EQ(SnackBar::show(nullptr, "x", SnackBar::Kind::Error), nullptr);
    EXPECT_EQ(SnackBar::current(nullptr), nullptr);
    EXPECT_FALSE(SnackBar::withdraw(nullptr, "x"));
}

}  // namespace
