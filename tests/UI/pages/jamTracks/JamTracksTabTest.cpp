/*
 * Runs the Jam Tracks tab inside the main screen and follows what a user meets there: setlists
 * opening, the player appearing below the pages, back requests, closing the window, keyboard use
 * and a slow library. The screen is made on the first call of screen(), and the other accessors
 * reach down from it, so most tests fill the library before that call. Playback and fades are
 * moved on by the virtual clock, and views on their way out need flushDeletes() before a test can
 * expect them gone. The last test writes pictures rather than checking behaviour.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <future>

#include "UI/RootWindow.h"
#include "UI/ScreenshotTheme.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/jamTracks/AudioEditor.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/jamTracks/JamTracksShellWorld.h"
#include "UI/pages/jamTracks/JamtracksView.h"
#include "UI/pages/jamTracks/SelectTrackDialog.h"
#include "UI/pages/jamTracks/SetlistPage.h"
#include "UI/pages/jamTracks/Setlists.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/widgets/SetlistPlayerViews.h"
#include "platform/PlatformUtils.h"
#include "support/EventLoopWait.h"

namespace {

class JamTracksTabTest : public JamTracksTest {
protected:
    // The main screen on the Jam Tracks tab, made at that size on first use.
    MainTabs& screen(QSize size = QSize(400, 800)) {
        // The size counts only while there is no screen. A later call with another size gives the
        // existing screen unchanged, so a test that wants several sizes resets _tabs in between.
        if (!_tabs) {
            _tabs = std::make_unique<MainTabs>();
            _tabs->resize(size);
            _tabs->show();
            _tabs->onSwitchPageIndex(MainTabs::jamTracksTab);
        }
        return *_tabs;
    }
    // This and the accessors below go through screen(), so the first use of one of them also makes
    // the screen. The cast result is not checked: the page at that index must be a JamTracks.
    JamTracks& tab() { return *qobject_cast<JamTracks*>(screen().page(MainTabs::jamTracksTab)); }
    JamtracksView& view() { return *tab().view(); }
    PageNavigator& nav() { return *tab().navigator(); }
    // Null unless a setlist page is on top of the navigator.
    SetlistPage* setlistPage() { return qobject_cast<SetlistPage*>(nav().topPage()); }
    // The main screen's back handling, as a back request runs it.
    std::optional<bool> back() {
        // The callback writes to a local, so back() suits only requests answered at once. When the
        // exit question opens, the answer waits for a button, so the tests call maybePop()
        // themselves in that case. An answer of false means that the screen was not left.
        std::optional<bool> left;
        NestedWillPopScope::maybePop(&screen(), [&](bool ok) { left = ok; });
        return left;
    }
    bool shows(const char* type) {
        // The type is compared by class name at run time, and a class derived from it counts too.
        // Without a player view the result is false.
        QWidget* v = view().playerView();
        return v && v->isVisible() && v->inherits(type);
    }

    // Destroyed before the base fixture's destructor runs, so the widgets are gone by the time the
    // player and the library they show are reset.
    std::unique_ptr<MainTabs> _tabs;
};

}  // namespace

TEST_F(JamTracksTabTest, IsTheFourthTabWithSetlistsFirstAndShowsWithoutAPermission) {
    addTracks(2);
    ASSERT_NE(qobject_cast<JamTracks*>(screen().page(3)), nullptr);
    EXPECT_FALSE(JamTracks::mediaLibraryNeedsPermission());
    EXPECT_TRUE(view().isVisible());
    ASSERT_EQ(tab().tabBar()->count(), 2);
    EXPECT_EQ(tab().tabBar()->tabText(0), "Setlists");
    EXPECT_EQ(tab().tabBar()->tabText(1), "Tracks");
    EXPECT_EQ(tab().tabBar()->currentIndex(), 0);
    EXPECT_EQ(tab().pages()->currentWidget(), tab().setlists());
    EXPECT_FALSE(tab().tracksPage()->pickerMode());
    EXPECT_EQ(JamTracks::jamtracksNavigator(), &nav());
    // Setlist pages are pushed over the tab's own two pages, so a depth of 0 means that those two
    // are in front.
    EXPECT_EQ(nav().depth(), 0);
}

TEST_F(JamTracksTabTest, TheSetlistRouteOpensASetlistAndNothingElse) {
    addTracks(2);
    const SetlistPtr gig = addSetlist("Gig", {1});
    screen();
    // The arguments would be valid for a setlist page, so it is the name alone that makes these
    // two give null and leave the depth at 0.
    EXPECT_EQ(tab().pushNamed("/other", {gig, false}), nullptr);
    EXPECT_EQ(tab().pushNamed("/", {gig, false}), nullptr);
    EXPECT_EQ(nav().depth(), 0);

    tap(tab().setlists()->list()->rows()[0]);
    ASSERT_NE(setlistPage(), nullptr);
    EXPECT_EQ(setlistPage()->setlist(), gig);
    EXPECT_FALSE(setlistPage()->readOnly());
    nav().pop();
    tap(tab().setlists()->allTracksRow());
    ASSERT_NE(setlistPage(), nullptr);
    // All Tracks is an object inside the track data and not one of the setlists a test adds, so
    // the page's pointer is compared with its address.
    EXPECT_EQ(setlistPage()->setlist().get(), &data().allTracks);
    EXPECT_TRUE(setlistPage()->readOnly());
}

// "No audio output device..." covered the whole mini player until tapped: the notices
// stand in their strip below the page, and the player rises out of their way.
TEST_F(JamTracksTabTest, NoticesStandAboveTheMiniPlayer) {
    addTracks(1);
    const SetlistPtr gig = addSetlist("Gig", {0});
    screen();
    play(gig, 0);
    ASSERT_TRUE(shows("SetlistMiniPlayer"));
    QWidget* mini = view().playerView();
    SnackBar* bar = SnackBar::showUntilRead(mini, "No audio output", SnackBar::Kind::Warning);
    ASSERT_TRUE(bar);
    // The page makes room above the notices' strip; the player rises with it.
    QCoreApplication::processEvents();
    // The two rectangles can only be compared in the same coordinates, so the mini player's corner
    // is mapped into the notice's parent. mapTo() needs that parent to be an ancestor of the mini
    // player.
    const QRect miniRect(mini->mapTo(bar->parentWidget(), QPoint()), mini->size());
    EXPECT_FALSE(bar->geometry().intersects(miniRect));
    bar->dismiss();
}

TEST_F(JamTracksTabTest, ThePlayerBandAndViewsFollowTheSetlistPlayer) {
    addTracks(3);
    const SetlistPtr gig = addSetlist("Gig", {0, 1, 2});
    screen();
    EXPECT_EQ(view().playerView(), nullptr);
    EXPECT_EQ(nav().height(), view().height()) << "no band without a track";

    play(gig, 1);
    EXPECT_TRUE(shows("SetlistMiniPlayer"));
    // The navigator gives up exactly the band's height and the player fills it, ending on the
    // view's last row of pixels, so the player covers nothing of the page.
    EXPECT_EQ(nav().height(), view().height() - JamtracksView::bandHeight);
    EXPECT_EQ(view().playerView()->geometry().bottom(), view().rect().bottom());
    EXPECT_EQ(view().playerView()->height(), JamtracksView::bandHeight);

    // Expanding cross-fades over 250 ms into the full player.
    qobject_cast<SetlistMiniPlayer*>(view().playerView())->expandButton()->click();
    EXPECT_TRUE(player().expanded);
    // playerView() gives the incoming view from the start of the fade, while the outgoing one is
    // still a child of the view. That is why the old one is looked for with findChildren() below.
    EXPECT_TRUE(view().playerView()->inherits("SetlistPlayer"));
    world.clock.advance(100);
    EXPECT_EQ(view().findChildren<SetlistMiniPlayer*>().size(), 1) << "still fading out";
    // 100 ms have passed already, so a whole fade more takes the clock beyond its end: 100 + 250 =
    // 350 ms. The flush then carries out the old view's deletion.
    world.clock.advance(JamtracksView::fadeMs);
    widget_events::flushDeletes();
    EXPECT_TRUE(view().findChildren<SetlistMiniPlayer*>().isEmpty());
    EXPECT_TRUE(shows("SetlistPlayer"));
    EXPECT_EQ(view().playerView()->geometry(), view().rect()) << "the full player covers the tab";

    qobject_cast<SetlistPlayer*>(view().playerView())->collapseButton()->click();
    world.clock.advance(JamtracksView::fadeMs + 20);
    widget_events::flushDeletes();
    EXPECT_TRUE(shows("SetlistMiniPlayer"));
    EXPECT_TRUE(view().findChildren<SetlistPlayer*>().isEmpty());

    player().clear();
    // No fade time is advanced here: running the due work and the deletions is enough for the
    // player to go and the page to get its full height back.
    world.clock.runDue();
    widget_events::flushDeletes();
    EXPECT_EQ(view().playerView(), nullptr);
    EXPECT_TRUE(view().findChildren<SetlistMiniPlayer*>().isEmpty());
    EXPECT_EQ(nav().height(), view().height());
}

TEST_F(JamTracksTabTest, DeletingATrackOfThePlayingSetlistHidesThePlayer) {
    addTracks(3);
    const SetlistPtr gig = addSetlist("Gig", {0, 1});
    screen();
    play(gig, 0);
    ASSERT_TRUE(shows("SetlistMiniPlayer"));

    // As the tracks page deletes: the player first, then the library.
    const JamTrackPtr other = data().tracks[2];
    player().onTrackRemoved(other->uuid);
    data().removeTrack(other);
    world.clock.runDue();
    EXPECT_TRUE(shows("SetlistMiniPlayer")) << "a track of no setlist in play";

    // Index 1 still names "T1", as the removed track stood behind it. "T1" is not the track
    // playing, which is "T0", but it belongs to the playing setlist, and that is enough to hide
    // the player. The local pointer keeps the track alive once the library lets go of it.
    const JamTrackPtr played = data().tracks[1];
    player().onTrackRemoved(played->uuid);
    data().removeTrack(played);
    world.clock.runDue();
    widget_events::flushDeletes();
    EXPECT_EQ(view().playerView(), nullptr);
    EXPECT_EQ(nav().height(), view().height());
}

TEST_F(JamTracksTabTest, BackCollapsesThePlayerThenClosesTheSetlistThenAsksToExit) {
    addTracks(2);
    const SetlistPtr gig = addSetlist("Gig", {0, 1});
    screen();
    tap(tab().setlists()->list()->rows()[0]);
    ASSERT_NE(setlistPage(), nullptr);
    // Tapping a row of the page starts that track, which gives toggleExpanded() a player to open
    // over the page.
    tap(setlistPage()->list()->rows()[1]);
    world.clock.runDue();
    player().toggleExpanded();

    // From here each back() takes away one layer, the front one first: the full player, then the
    // selection, then the page. Each answers false because the screen is not left.
    EXPECT_EQ(back(), false);
    EXPECT_FALSE(player().expanded);
    EXPECT_NE(setlistPage(), nullptr) << "the setlist page stays";

    // A selection on the page goes before the page.
    setlistPage()->toggle(0);
    EXPECT_EQ(back(), false);
    EXPECT_FALSE(setlistPage()->multiSelect());

    EXPECT_EQ(back(), false);
    EXPECT_EQ(nav().depth(), 0);
    EXPECT_EQ(screen().exitDialog(), nullptr);

    // Nothing is left to close, so this request opens the question and is answered only when "No"
    // is clicked. The variable has to live until then, which the local inside back() would not.
    std::optional<bool> left;
    NestedWillPopScope::maybePop(&screen(), [&](bool ok) { left = ok; });
    ASSERT_NE(screen().exitDialog(), nullptr) << "the main screen's question";
    screen().exitDialog()->button("No")->click();
    EXPECT_EQ(left, false);
}

// The window's close button is not a back action: with the full player open it asks the
// exit question at once (once), and leaving ends the playback; "No" keeps everything.
TEST_F(JamTracksTabTest, ClosingTheWindowOverTheFullPlayerAsksToExitAndEndsPlayback) {
    addTracks(2);
    const SetlistPtr gig = addSetlist("Gig", {0, 1});
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        // Each answer gets a window of its own, because "Yes" closes it for good.
        RootWindow window;
        window.resize(400, 800);
        window.show();
        window.mainTabs()->onSwitchPageIndex(MainTabs::jamTracksTab);
        play(gig, 0);
        // The player is a singleton and can carry its state over from the round before.
        // toggleExpanded() flips whatever it finds, so an open player must not be toggled again.
        if (!player().expanded) player().toggleExpanded();
        if (!player().isPlaying()) player().play();
        world.clock.runDue();
        ASSERT_TRUE(player().isPlaying());

        // The window is still there when close() returns, since it goes only after the question
        // has been answered.
        window.close();
        AppDialog* question = window.mainTabs()->exitDialog();
        ASSERT_NE(question, nullptr) << "the close asks, it does not only collapse the player";
        EXPECT_TRUE(player().expanded);
        question->button(answer)->click();
        world.clock.runDue();
        if (QString(answer) == "No") {
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(player().isPlaying());
        } else {
            // Once what the stop saved is written.
            EXPECT_TRUE(spinUntil([&] { return !window.isVisible(); }));
            EXPECT_FALSE(player().isPlaying()) << "nothing plays on once the program ends";
        }
    }
}

TEST_F(JamTracksTabTest, BackOnTheTracksPageEndsItsSelectionEvenAfterASetlistPageWasOpen) {
    addTracks(3);
    addSetlist("Gig", {0});
    screen();
    // A setlist page opened and closed first takes its back handling with it.
    tap(tab().setlists()->list()->rows()[0]);
    nav().back();
    widget_events::flushDeletes();
    tab().tabBar()->setCurrentIndex(JamTracks::tracksTab);
    // Starts the selection that the next back request has to end before the exit question may
    // appear.
    tab().tracksPage()->longPressTrack(1);
    ASSERT_TRUE(tab().tracksPage()->multiselectMode());
    EXPECT_EQ(back(), false);
    EXPECT_FALSE(tab().tracksPage()->multiselectMode());
    EXPECT_EQ(screen().exitDialog(), nullptr);
    // Only the question matters here. The empty callback refers to nothing in the test, so it may
    // stay unanswered when the test ends.
    NestedWillPopScope::maybePop(&screen(), [](bool) {});
    EXPECT_NE(screen().exitDialog(), nullptr);
}

TEST_F(JamTracksTabTest, OnAnotherTabBackGoesStraightToTheExitQuestion) {
    addTracks(1);
    addSetlist("Gig", {0});
    screen();
    tap(tab().setlists()->list()->rows()[0]);
    // The setlist page stays pushed in the hidden tab. On its own tab it would be closed by the
    // next back request, but here that request must pass it by.
    screen().onSwitchPageIndex(0);
    NestedWillPopScope::maybePop(&screen(), [](bool) {});
    EXPECT_NE(screen().exitDialog(), nullptr);
    EXPECT_EQ(nav().depth(), 1) << "the hidden tab's page stays";
}

TEST_F(JamTracksTabTest, KeepsItsPagesAcrossTabsAndRecountsWhenSetlistsShowAgain) {
    addTracks(1);
    const SetlistPtr gig = addSetlist("Gig", {0});
    screen();
    tap(tab().setlists()->list()->rows()[0]);
    SetlistPage* page = setlistPage();
    screen().onSwitchPageIndex(4);
    screen().onSwitchPageIndex(MainTabs::jamTracksTab);
    // The same pointer shows that the page was kept while its tab was hidden, not made again.
    EXPECT_EQ(setlistPage(), page);
    EXPECT_TRUE(page->isVisible());
    nav().back();
    widget_events::flushDeletes();
    EXPECT_EQ(nav().depth(), 0);

    tab().tabBar()->setCurrentIndex(JamTracks::tracksTab);
    EXPECT_EQ(tab().pages()->currentWidget(), tab().tracksPage());
    // Tracks added on the tracks page.
    addTracks(2);
    // The library grew from 1 to 3 tracks while the setlists were hidden. Switching back to them
    // is what has to bring the count up to date.
    tab().tabBar()->setCurrentIndex(JamTracks::setlistsTab);
    EXPECT_EQ(tab().setlists()->allTracksRow()->subtitleLabel()->text(), "3 tracks");

    // A setlist page that changed the counts: they show once it is closed.
    tap(tab().setlists()->list()->rows()[0]);
    gig->addTrack(data().tracks[2]);
    // The setlist went from 1 to 2 items while its page lay over the list. There is no
    // flushDeletes() before the check, so the new count has to come with back() itself and not
    // with the later deletion of the page.
    nav().back();
    EXPECT_EQ(tab().setlists()->list()->rows()[0]->subtitleLabel()->text(), "2 tracks");
}

// From the keyboard, Space or Enter on the focused row does what a tap on it does.
TEST_F(JamTracksTabTest, SpaceOrEnterOnAFocusedRowDoesWhatATapDoes) {
    addTracks(2);
    const SetlistPtr gig = addSetlist("Gig", {1});
    screen();
    // Qt gives a widget the keyboard focus only in the active window, so without this the
    // hasFocus() check below would fail.
    QApplication::setActiveWindow(&screen());
    // Within this test the lambda hides the fixture's press(), which clicks a dialog button. A
    // failed assertion leaves only the lambda.
    const auto press = [](QWidget* row, Qt::Key key) {
        row->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(row->hasFocus());
        QTest::keyClick(row, key);
    };

    press(tab().setlists()->allTracksRow(), Qt::Key_Return);
    ASSERT_NE(setlistPage(), nullptr) << "All Tracks opens";
    EXPECT_EQ(setlistPage()->setlist().get(), &data().allTracks);
    nav().pop();
    widget_events::flushDeletes();

    press(tab().setlists()->list()->rows()[0], Qt::Key_Space);
    ASSERT_NE(setlistPage(), nullptr) << "a setlist opens";
    EXPECT_EQ(setlistPage()->setlist(), gig);
    // The page has just been opened, so its rows are put in place before one of them takes the
    // focus.
    layOut();
    press(setlistPage()->list()->rows()[0], Qt::Key_Enter);
    world.clock.runDue();
    EXPECT_EQ(playingUri(), QStringLiteral("/music/1.wav")) << "a setlist's track plays";
    // The rows are made anew to show the one playing; the focus stays on it.
    auto* focused = qobject_cast<JamListRow*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->title(), QStringLiteral("T1"));
    EXPECT_TRUE(setlistPage()->list()->rows().contains(focused));
    nav().pop();
    widget_events::flushDeletes();

    tab().tabBar()->setCurrentIndex(JamTracks::tracksTab);
    // The row is taken from the tracks page, which has to be the current one first: a widget on a
    // hidden page cannot take the focus.
    press(tab().tracksPage()->list()->row(0), Qt::Key_Space);
    const auto editors = screen().findChildren<AudioEditor*>();
    ASSERT_EQ(editors.size(), 1) << "a track opens in the editor";
    EXPECT_EQ(editors[0]->track(), data().tracks[0]);
}

// A slow disk (a home on the network) can take longer than any fixed wait: the pages
// waited 4 s, showed no tracks and were never filled when the read ended.
TEST_F(JamTracksTabTest, TheTracksOfALibraryStillLoadingShowOnceItIsLoadedHoweverLong) {
    // With the old library gone, the data() call below makes a new one, whose read meets the file
    // written here and the hook set before it.
    TrackData::resetForTests();
    const QString folder = *PlatformUtils::getAppDataDirectory();
    writeFileBytes(QDir(folder).filePath("tracks.json"),
                   R"([{"path":"/music/0.wav","name":"T0","uuid":"u0"},)"
                   R"({"path":"/music/1.wav","name":"T1","uuid":"u1"}])");
    // Holds the read back for as long as the test wants: the hook waits on the future until
    // set_value() is called. The future is shared because a lambda holding a plain std::future
    // could not be copied, as a std::function requires.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TrackData::setBeforeReadForTests([released] { released.wait(); });
    TrackData::setReadOnWorker(true);
    // This call makes the library and starts its read on a worker. The two settings are needed for
    // this read only, so they are put back at once, while the tracks are still not loaded.
    data();
    TrackData::setReadOnWorker(false);
    TrackData::setBeforeReadForTests({});
    screen();
    // Takes virtual time well past the 4 s named above. The read is held on a thread the virtual
    // clock does not move, so the library stays unloaded however far the clock goes.
    world.clock.advance(6000);
    EXPECT_FALSE(data().loaded);
    EXPECT_TRUE(tab().setlists()->emptyText()->isVisible());

    release.set_value();
    // The worker now ends its read in real time, so this spins the event loop instead of advancing
    // the virtual clock. The pages must then fill themselves, with no call from the test.
    ASSERT_TRUE(spinUntil([&] { return data().loaded; }));
    EXPECT_FALSE(tab().setlists()->emptyText()->isVisible());
    EXPECT_EQ(tab().setlists()->allTracksRow()->subtitleLabel()->text(), "2 tracks");
    EXPECT_EQ(tab().tracksPage()->list()->rowCount(), 2);
}

// Pictures of the tab for a person to look at: written only when
// TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(JamTracksTabTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    const QList<QSize> sizes{QSize(420, 760), QSize(1280, 800), QSize(400, 800), QSize(900, 700)};
    // Menus and dialogs are windows of their own: drawn over the screen where they stand.
    auto grabAll = [&] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QPixmap shot = screen().grab();
        QPainter p(&shot);
        // A popup is placed by its global corner less the screen's: a menu at (130, 250) over a
        // screen at (30, 50) is drawn at (100, 200).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &screen() && w->isVisible() &&
                (qobject_cast<QMenu*>(w) || qobject_cast<AppDialog*>(w)))
                p.drawPixmap(w->mapToGlobal(QPoint()) - screen().mapToGlobal(QPoint()), w->grab());
        return shot;
    };
    // This first round runs before tracks are added, so it shows the empty tab. Each size needs a
    // screen of its own, hence the reset at the end of the round.
    for (const QSize size : sizes) {
        screen(size);
        EXPECT_TRUE(grabAll().save(
            dir +
            QString("/jamtracks-setlists-empty-%1x%2.png").arg(size.width()).arg(size.height())));
        _tabs.reset();
        widget_events::flushDeletes();
    }
    addTracks(6);
    data().tracks[4]->name = "A rather long artist name - and an even longer song title";
    const SetlistPtr gig = addSetlist("Friday gig at the club", {0, 1, 2, 3, 4});
    addSetlist("Practice", {5, 2});
    addSetlist("Blues jam");
    for (const QSize size : sizes) {
        const QString suffix = QString("-%1x%2.png").arg(size.width()).arg(size.height());
        auto shoot = [&](const QString& name) {
            EXPECT_TRUE(grabAll().save(dir + "/jamtracks-" + name + suffix));
        };
        screen(size);
        tab().setlists()->rebuild();
        shoot("setlists");
        // The size is part of the file names, so a screen that ended up larger or smaller stops
        // the test here.
        ASSERT_EQ(screen().size(), size);
        longPress(tab().setlists()->list()->rows()[1]);
        shoot("setlists-menu");
        closeMenus();
        tab().tabBar()->setCurrentIndex(1);
        shoot("tracks");
        tab().tracksPage()->showTrackMenu(1);
        shoot("tracks-menu");
        closeMenus();
        tab().tabBar()->setCurrentIndex(0);
        tap(tab().setlists()->list()->rows()[0]);
        shoot("setlist");
        setlistPage()->addTracks();
        shoot("select-track");
        setlistPage()->picker()->tracksPage()->longPressTrack(1);
        setlistPage()->picker()->tracksPage()->tapTrack(3);
        shoot("select-track-selecting");
        closeDialogs();
        widget_events::flushDeletes();
        // Item 2 plays while items 1 and 3 are selected, so one picture holds both looks. The
        // selection is then dropped for a picture of the playing item alone.
        play(gig, 2);
        setlistPage()->toggle(1);
        setlistPage()->toggle(3);
        shoot("setlist-selecting");
        setlistPage()->deselectAll();
        shoot("setlist-playing");
        player().toggleExpanded();
        // 20 ms beyond the fade, so that no half-faded view gets into the picture.
        world.clock.advance(JamtracksView::fadeMs + 20);
        shoot("full-player");
        player().toggleExpanded();
        world.clock.advance(JamtracksView::fadeMs + 20);
        // The player outlives the screen. Left open, it would still have its track in the next
        // round and put its band into pictures meant to show the setlists alone.
        player().clear();
        world.clock.runDue();
        _tabs.reset();
        widget_events::flushDeletes();
    }
}
