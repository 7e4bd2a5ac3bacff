#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>
#include <optional>

#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/drums/DrumsPage.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/pages/presets/PresetList.h"
#include "UI/pages/settings/Settings.h"
#include "UI/popups/ConnectionDialog.h"
#include "UI/shell/ShellWorld.h"
#include "UI/utils/HidKeyMap.h"
#include "UI/widgets/AppDrawer.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/BottomDrawer.h"
#include "UI/widgets/DrawerTile.h"
#include "UI/widgets/NuxAppBar.h"
#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/SnackBar.h"
#include "support/EventLoopWait.h"

namespace {

using namespace widget_events;

class MainTabsTest : public ShellTest {
protected:
    MainTabs& screen(QSize size = QSize(400, 800)) {
        if (!_tabs) {
            _tabs = std::make_unique<MainTabs>();
            _tabs->resize(size);
            _tabs->show();
        } else {
            _tabs->resize(size);
        }
        return *_tabs;
    }
    void dragBottomBar(double dy) {
        BottomBar* bar = _tabs->bottomBar();
        const QPointF start = bar->itemRect(2).center();
        press(bar, start);
        move(bar, start + QPointF(0, dy / 2));
        move(bar, start + QPointF(0, dy));
        release(bar, start + QPointF(0, dy));
    }

    // The user connects amp again from the device list, and the link is set up.
    void connectByHand(SimulatedAmp& amp) {
        BLEMidiHandler::instance().connectToDevice(
            BLEDevice{amp.config().deviceId, amp.config().name}, [](const auto&) {});
        for (int i = 0; i < 60 && !world.control().isConnectionComplete(); ++i)
            world.clock.advance(100);
    }

    std::unique_ptr<MainTabs> _tabs;
};

// The drop of a complete link is told in the window at once, whatever tab shows, and so
// is its return; a connection that never completed is the connection dialog's to tell.
TEST_F(MainTabsTest, ADroppedLinkAndItsReturnAreTold) {
    SimulatedAmp& amp = world.addAmpFor(1);
    world.connectAndSettle(6000);
    MainTabs& tabs = screen();
    tabs.onSwitchPageIndex(3);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_FALSE(SnackBar::current(&tabs));

    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    SnackBar* told = SnackBar::current(&tabs);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text(), "The amplifier is disconnected: changes no longer reach it");
    EXPECT_EQ(told->kind(), SnackBar::Kind::Warning);
    EXPECT_TRUE(world.control().linkDropped());

    connectByHand(amp);
    ASSERT_TRUE(world.control().isConnectionComplete());
    ASSERT_TRUE(SnackBar::current(&tabs));
    EXPECT_EQ(SnackBar::current(&tabs)->text(), "The amplifier is connected again");
    EXPECT_FALSE(world.control().linkDropped());
}

// Told once per place, at every visit: on the Editor and the Drums tab their own lines say
// it, so no bar says it again; a tab without such a line gets the bar each time it is
// shown during the drop (it was told on the first visit only), and the bar goes when a
// tab with its line comes into sight. The return is told by the bar everywhere.
TEST_F(MainTabsTest, TheDropIsToldAtEveryVisitWhereverTheUserLooks) {
    SimulatedAmp& amp = world.addAmpFor(1);
    world.connectAndSettle(6000);
    MainTabs& tabs = screen({900, 700});
    ASSERT_TRUE(world.control().isConnectionComplete());
    auto* editorLine = tabs.page(0)->findChild<AmpLinkNotice*>();
    ASSERT_TRUE(editorLine);
    world.ble->clearAdvertisements();

    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    EXPECT_TRUE(editorLine->isVisible());
    EXPECT_FALSE(SnackBar::current(&tabs)) << "the editor's line says it already";

    const QString told = "The amplifier is disconnected: changes no longer reach it";
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        tabs.onSwitchPageIndex(1);
        ASSERT_TRUE(SnackBar::current(&tabs));
        EXPECT_EQ(SnackBar::current(&tabs)->text(), told);
        tabs.onSwitchPageIndex(2);
        auto* drumsLine = tabs.page(2)->findChild<AmpLinkNotice*>();
        ASSERT_TRUE(drumsLine);
        EXPECT_TRUE(drumsLine->isVisible());
        EXPECT_FALSE(SnackBar::current(&tabs)) << "the Drums tab's line says it";
        tabs.onSwitchPageIndex(0);
        EXPECT_FALSE(SnackBar::current(&tabs));
        world.clock.advance(MainTabs::linkLostNoticeMs + 1000);
    }

    amp.advertise();
    for (int i = 0; i < 600 && !world.control().isConnectionComplete(); ++i)
        world.clock.advance(100);
    ASSERT_TRUE(world.control().isConnectionComplete());
    tabs.onSwitchPageIndex(0);
    EXPECT_FALSE(editorLine->isVisible());
    ASSERT_TRUE(SnackBar::current(&tabs));
    EXPECT_EQ(SnackBar::current(&tabs)->text(), "The amplifier is connected again");
}

// A lost amplifier not seen again in the search's time: the user is told to connect it.
TEST_F(MainTabsTest, AnAmplifierNotFoundAgainIsToldToBeConnectedByHand) {
    SimulatedAmp& amp = world.addAmpFor(1);
    world.connectAndSettle(6000);
    MainTabs& tabs = screen({900, 700});
    world.ble->clearAdvertisements();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.advance(BLEController::kReconnectGiveUpMs - 60000);
    EXPECT_FALSE(SnackBar::unread(&tabs));
    world.clock.advance(120000);
    ASSERT_TRUE(SnackBar::unread(&tabs));
    EXPECT_EQ(SnackBar::unread(&tabs)->text(),
              amp.config().name +
                  " was not found again: it is no longer looked for. Connect it from Settings "
                  "with Scan.");
    EXPECT_FALSE(BLEMidiHandler::instance().reconnecting());

    // Connected again by hand: the news is over, the notice goes.
    connectByHand(amp);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_FALSE(SnackBar::unread(&tabs));
}

// The notices stand above the bottom tabs and beside the side drawer, in every layout and
// across a switch between them while they show: every tab stays in sight and takes clicks.
TEST_F(MainTabsTest, TheBottomNoticesLeaveTheNavigationUncoveredInEveryLayout) {
    MainTabs& tabs = screen({900, 700});
    SnackBar::showUntilRead(&tabs, QStringLiteral("A notice about the data"),
                            SnackBar::Kind::Error);
    SnackBar::show(&tabs,
                   QStringLiteral("The amplifier is disconnected: changes no longer reach it"),
                   SnackBar::Kind::Warning, MainTabs::linkLostNoticeMs);
    for (const QSize size : {QSize(900, 700), QSize(900, 560), QSize(800, 480), QSize(400, 800)}) {
        const std::string name =
            QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
        screen(size);
        SnackBar* unread = SnackBar::unread(&tabs);
        SnackBar* shortOne = SnackBar::current(&tabs);
        ASSERT_TRUE(unread && shortOne && unread != shortOne) << name;
        QList<QWidget*> stops;
        if (tabs.bottomBar()) {
            for (int i = 0; i < BottomBar::itemCount; ++i) stops << tabs.bottomBar();
        } else {
            ASSERT_TRUE(tabs.drawer()) << name;
            for (int i = 0; i < MainTabs::tabCount; ++i) stops << tabs.drawer()->tile(i);
        }
        QWidget* navigation = tabs.bottomBar() ? static_cast<QWidget*>(tabs.bottomBar())
                                               : static_cast<QWidget*>(tabs.drawer());
        const QRect navRect(navigation->mapTo(&tabs, QPoint(0, 0)), navigation->size());
        for (SnackBar* bar : {unread, shortOne}) {
            EXPECT_TRUE(bar->isVisible()) << name;
            EXPECT_FALSE(bar->geometry().intersects(navRect))
                << name << " " << bar->text().toStdString();
            EXPECT_TRUE(tabs.rect().contains(bar->geometry())) << name;
        }
        for (int i = 0; i < stops.size(); ++i) {
            const QPoint centre =
                tabs.bottomBar()
                    ? tabs.bottomBar()->mapTo(&tabs, tabs.bottomBar()->itemRect(i).center())
                    : stops[i]->mapTo(&tabs, stops[i]->rect().center());
            QWidget* under = tabs.childAt(centre);
            EXPECT_TRUE(under == stops[i] || stops[i]->isAncestorOf(under)) << name << " tab " << i;
        }
        // A click on a tab reaches it.
        if (tabs.bottomBar()) {
            const QPointF at = tabs.bottomBar()->itemRect(2).center();
            press(tabs.bottomBar(), at);
            release(tabs.bottomBar(), at);
        } else {
            tabs.drawer()->tile(2)->click();
        }
        EXPECT_EQ(tabs.pageIndex(), 2) << name;
        tabs.onSwitchPageIndex(0);
    }
}

// In the bottom-bar layout a page switch slides the pages sideways over 300 ms, easing
// in and out: slow at first, half way at half time, slow at the end; then nothing is
// left over the new page. The side-drawer layout shows the new page at once.
TEST_F(MainTabsTest, APageSwitchSlidesThePagesOverThreeHundredMillisecondsEased) {
    MainTabs& tabs = screen(QSize(900, 700));
    tabs.onSwitchPageIndex(1);
    ASSERT_NE(tabs.pageSlide(), nullptr);
    const int width = tabs.pageSlide()->width();
    ASSERT_GT(width, 800);
    EXPECT_EQ(tabs.pageSlideShift(), 0);
    const struct {
        qint64 at;
        double least, most;  // the shift as a share of the width
    } frames[] = {
        {75, 0.02, 0.15},   // linear would be a quarter of the way
        {150, 0.40, 0.60},  // half way at half time
        {225, 0.80, 0.97},  // linear would be three quarters
    };
    qint64 now = 0;
    for (const auto& f : frames) {
        world.clock.advance(f.at - now);
        now = f.at;
        ASSERT_NE(tabs.pageSlide(), nullptr) << f.at;
        const double share = double(tabs.pageSlideShift()) / width;
        EXPECT_GE(share, f.least) << f.at << " ms";
        EXPECT_LE(share, f.most) << f.at << " ms";
    }
    world.clock.advance(MainTabs::pageSlideMs + ValueAnimation::frameMs - now);
    EXPECT_EQ(tabs.pageSlide(), nullptr) << "over after 300 ms";

    // Back to a page on the left: the pages move the other way.
    tabs.onSwitchPageIndex(0);
    world.clock.advance(MainTabs::pageSlideMs / 2);
    EXPECT_LT(tabs.pageSlideShift(), -width / 3);
    world.clock.advance(MainTabs::pageSlideMs);
    EXPECT_EQ(tabs.pageSlide(), nullptr);

    // The side drawer's layout has no slide.
    screen(QSize(900, 600));
    tabs.onSwitchPageIndex(2);
    EXPECT_EQ(tabs.pageSlide(), nullptr);
}

TEST_F(MainTabsTest, ChoosesTheLayoutFromTheWindowSizeAtEveryResize) {
    struct Case {
        QSize size;
        std::optional<LayoutMode> mode;
    };
    const Case cases[] = {
        {{900, 600}, LayoutMode::drawer}, {{900, 700}, LayoutMode::navBar},
        {{400, 600}, LayoutMode::navBar}, {{500, 650}, LayoutMode::drawer},
        {{499, 650}, LayoutMode::navBar}, {{500, 651}, LayoutMode::navBar},
        {{9, 600}, std::nullopt},         {{10, 600}, LayoutMode::navBar},
    };
    for (const Case& c : cases) {
        MainTabs& tabs = screen(c.size);
        const QString name = QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height());
        EXPECT_EQ(tabs.layoutMode(), c.mode) << name.toStdString();
        const bool navBar = c.mode == LayoutMode::navBar;
        const bool drawer = c.mode == LayoutMode::drawer;
        EXPECT_EQ(tabs.appBar() && tabs.appBar()->isVisible(), navBar) << name.toStdString();
        EXPECT_EQ(tabs.bottomBar() && tabs.bottomBar()->isVisible(), navBar) << name.toStdString();
        EXPECT_EQ(tabs.volumeDrawer() && tabs.volumeDrawer()->isVisible(), navBar)
            << name.toStdString();
        EXPECT_EQ(tabs.drawer() && tabs.drawer()->isVisible(), drawer) << name.toStdString();
        EXPECT_EQ(tabs.currentPage()->isVisible(), c.mode.has_value()) << name.toStdString();
    }
}

TEST_F(MainTabsTest, ShowsTheFivePagesInTabOrder) {
    MainTabs& tabs = screen();
    EXPECT_NE(qobject_cast<PresetEditor*>(tabs.page(0)), nullptr);
    QStringList titles;
    for (int i = 0; i < MainTabs::tabCount; ++i) {
        if (qobject_cast<PresetEditor*>(tabs.page(i)))
            titles << "Editor";
        else if (qobject_cast<PresetList*>(tabs.page(i)))
            titles << "Presets";
        else if (qobject_cast<DrumsPage*>(tabs.page(i)))
            titles << "Drums";
        else if (qobject_cast<JamTracks*>(tabs.page(i)))
            titles << "Jam Tracks";
        else if (qobject_cast<Settings*>(tabs.page(i)))
            titles << "Settings";
    }
    EXPECT_EQ(titles, (QStringList{"Editor", "Presets", "Drums", "Jam Tracks", "Settings"}));
    EXPECT_EQ(tabs.pageIndex(), 0);
}

// The hidden pages cost most of an empty start-up and of its memory: only the shown one
// is built, before and after the first frame, until a page is reached.
TEST_F(MainTabsTest, BuildsOnlyTheShownPageUntilAnotherIsReached) {
    MainTabs tabs;
    tabs.resize(400, 800);
    EXPECT_TRUE(tabs.pageBuilt(0));
    for (int i = 1; i < MainTabs::tabCount; ++i) EXPECT_FALSE(tabs.pageBuilt(i)) << i;

    tabs.show();
    tabs.repaint();
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(tabs.page(0)->isVisible());
    for (int i = 1; i < MainTabs::tabCount; ++i) EXPECT_FALSE(tabs.pageBuilt(i)) << i;

    tabs.onSwitchPageIndex(2);
    EXPECT_TRUE(tabs.pageBuilt(2));
    EXPECT_TRUE(tabs.page(2)->isVisible());
    EXPECT_FALSE(tabs.page(0)->isVisible());
    for (int i : {1, 3, 4}) EXPECT_FALSE(tabs.pageBuilt(i)) << i;
}

// A page reached before the first frame is built then, and a switch to it shows it
// with its tab's visibility calls.
TEST_F(MainTabsTest, APageNotBuiltYetIsBuiltWhenReached) {
    MainTabs tabs;
    tabs.resize(400, 800);
    ASSERT_FALSE(tabs.pageBuilt(1));
    tabs.onSwitchPageIndex(1);
    ASSERT_TRUE(tabs.pageBuilt(1));
    EXPECT_NE(qobject_cast<PresetList*>(tabs.currentPage()), nullptr);
    const TabVisibilityEventHandler& presets = tabs.visibilityController().getEventHandler();
    EXPECT_TRUE(presets.onSelect || presets.onDeselect);
    EXPECT_FALSE(tabs.pageBuilt(2));
    EXPECT_NE(qobject_cast<Settings*>(tabs.page(4)), nullptr);
}

TEST_F(MainTabsTest, KeepsTheCurrentTabAcrossALayoutSwitch) {
    MainTabs& tabs = screen({400, 800});
    BottomBar* bar = tabs.bottomBar();
    press(bar, bar->itemRect(2).center());
    release(bar, bar->itemRect(2).center());
    ASSERT_EQ(tabs.pageIndex(), 2);

    screen({900, 600});
    ASSERT_NE(tabs.drawer(), nullptr);
    EXPECT_EQ(tabs.pageIndex(), 2);
    EXPECT_TRUE(tabs.drawer()->tile(2)->isCurrent());
    EXPECT_TRUE(tabs.page(2)->isVisible());
    tabs.drawer()->tile(4)->click();
    EXPECT_EQ(tabs.pageIndex(), 4);

    screen({900, 700});
    EXPECT_EQ(tabs.bottomBar()->currentIndex(), 4);
    EXPECT_TRUE(tabs.page(4)->isVisible());
}

TEST_F(MainTabsTest, TheVolumeDrawerFollowsBottomBarDragsAndIsAbsentOnJamTracks) {
    MainTabs& tabs = screen({400, 800});
    ASSERT_TRUE(tabs.volumeDrawer()->isVisible());
    EXPECT_FALSE(tabs.volumeDrawerOpen());

    dragBottomBar(-30);
    EXPECT_TRUE(tabs.volumeDrawerOpen());
    world.clock.advance(BottomDrawer::animationMs);
    EXPECT_EQ(tabs.volumeDrawer()->panelHeight(), BottomDrawer::openHeight);
    dragBottomBar(30);
    EXPECT_FALSE(tabs.volumeDrawerOpen());

    for (int i = 0; i < MainTabs::tabCount; ++i) {
        tabs.onSwitchPageIndex(i);
        EXPECT_EQ(tabs.volumeDrawer()->isVisible(), i != MainTabs::jamTracksTab) << "tab " << i;
    }
}

TEST_F(MainTabsTest, ChoosingThePresetsTabAgainDeselectsThenSelectsIt) {
    MainTabs& tabs = screen();
    QStringList calls;
    tabs.visibilityController().getEventHandler().onSelect = [&] { calls << "select"; };
    tabs.visibilityController().getEventHandler().onDeselect = [&] { calls << "deselect"; };
    BottomBar* bar = tabs.bottomBar();
    for (int i : {1, 1, 0}) {
        press(bar, bar->itemRect(i).center());
        release(bar, bar->itemRect(i).center());
    }
    EXPECT_EQ(calls, (QStringList{"select", "deselect", "select", "deselect"}));
}

// ---- keys ------------------------------------------------------------------------------

TEST_F(MainTabsTest, EveryKeyDownButGoBackReachesTheRemoteControlWithItsHidUsageAndLabel) {
    MainTabs& tabs = screen();
    struct Case {
        int key;
        QString text;
        QString label;
    };
    const Case cases[] = {
        {Qt::Key_A, "a", "A"},           {Qt::Key_7, "7", "7"},
        {Qt::Key_Return, "\r", "Enter"}, {Qt::Key_Escape, "", "Escape"},
        {Qt::Key_Space, " ", "Space"},   {Qt::Key_F5, "", "F5"},
        {Qt::Key_Up, "", "Arrow Up"},
    };
    for (const Case& c : cases) {
        sink.keys.clear();
        sendKey(&tabs, QEvent::KeyPress, c.key, false, c.text);
        sendKey(&tabs, QEvent::KeyPress, c.key, true, c.text);
        sendKey(&tabs, QEvent::KeyRelease, c.key, false, c.text);
        ASSERT_EQ(sink.keys.size(), 2u)
            << c.label.toStdString() << ": the first press and the repeat";
        EXPECT_EQ(sink.keys[0].usage, HidKeyMap::usageFromQtKey(c.key, Qt::NoModifier));
        EXPECT_NE(sink.keys[0].usage, 0u);
        EXPECT_EQ(sink.keys[0].label, c.label);
    }

    sink.keys.clear();
    sendKey(&tabs, QEvent::KeyPress, Qt::Key_Back);
    EXPECT_TRUE(sink.keys.empty()) << "Go Back is never a hotkey";

    // A key ignored by a page comes up to the main screen too.
    sendKey(tabs.currentPage(), QEvent::KeyPress, Qt::Key_B, false, "b");
    ASSERT_EQ(sink.keys.size(), 1u);
    EXPECT_EQ(sink.keys[0].label, "B");
}

// ---- leaving -----------------------------------------------------------------------------

TEST_F(MainTabsTest, TheExitQuestionAnswersOnlyWithYesOrNo) {
    MainTabs& tabs = screen();
    std::vector<bool> answers;
    tabs.willPop([&](bool yes) { answers.push_back(yes); });
    AppDialog* d = tabs.exitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "Exit Tonewell?");
    ASSERT_NE(d->button("No"), nullptr);
    ASSERT_NE(d->button("Yes"), nullptr);
    EXPECT_LT(d->buttons().indexOf(d->button("No")), d->buttons().indexOf(d->button("Yes")));

    // Asked again while open: still one question.
    tabs.willPop([&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(openDialogs().size(), 1);

    sendKey(d, QEvent::KeyPress, Qt::Key_Escape);  // no answer, the main screen stays
    flushDeletes();
    EXPECT_TRUE(answers.empty());

    tabs.willPop([&](bool yes) { answers.push_back(yes); });
    tabs.exitDialog()->button("No")->click();
    tabs.willPop([&](bool yes) { answers.push_back(yes); });
    tabs.exitDialog()->button("Yes")->click();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace
