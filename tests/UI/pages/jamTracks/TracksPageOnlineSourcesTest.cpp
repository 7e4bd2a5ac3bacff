/*
 * Checks that a tracks page with the online sources enabled offers two extra entries in its action
 * menu and that each one leads to its own page. The fixture writes the preference, builds the page
 * on first use and drives the menu on a simulated clock, so animations finish without real
 * waiting. Both behaviour tests start a track first, to show that opening an online page takes the
 * player out of its playing state. A further test only saves pictures and checks nothing.
 */
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

#include "UI/pages/jamTracks/JamTracksWorld.h"
#include "UI/pages/jamTracks/OnlineSearchScreen.h"
#include "UI/pages/jamTracks/OnlineSourceSearch.h"
#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/common/SearchTextField.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"
#include "support/FakeVideoSiteClient.h"

namespace {

// The tracks page with the online sources switched on in the preferences.
class TracksPageOnlineSourcesTest : public JamTracksWorld {
public:
    // The preference is written before the page is constructed, so the page finds the value 1
    // whenever it reads it. Later calls return the same page.
    TracksPage& page() {
        if (!_page) {
            SharedPrefs::instance().setInt(PrefKeys::hiddenSources, 1);
            _page = new TracksPage(false, {}, {}, window.get());
            _page->resize(window->size());
            window->show();
        }
        return *_page;
    }
    // Needs a library that already holds a track, because front() on an empty list is undefined.
    // The clock has to run its due work before the state is checked.
    void playTheFirstTrack() {
        auto setlist = std::make_shared<Setlist>("Gig");
        setlist->addTrack(TrackData::instance().tracks.front());
        SetlistPlayerState& sp = SetlistPlayerState::instance();
        sp.setlist = setlist;
        sp.openTrack(0);
        world.clock.runDue();
        ASSERT_EQ(sp.state, PlayerState::play);
    }
    // Opens the menu, clicks the entry at this zero-based index and lets the menu close again.
    // Each wait runs 20 ms past the animation length, so progress has settled when it is read.
    void press(int bubble) {
        FloatingActionBubble* fab = page().actionButton();
        fab->mainButton()->click();
        world.clock.advance(TracksPage::menuAnimationMs + 20);
        fab->entry(bubble)->click();
        world.clock.advance(TracksPage::menuAnimationMs + 20);
        EXPECT_DOUBLE_EQ(fab->progress(), 0.0) << "a bubble closes the menu first";
    }

    FakeVideoSiteClient videos;

private:
    TracksPage* _page = nullptr;
};

}  // namespace

TEST_F(TracksPageOnlineSourcesTest, TheOnlineBubblesComeFirstAndAddTheVideosPicked) {
    library(1);
    videos.results = {{"dQw4w9WgXcQ", "Slow Blues in A", "Jam Club"},
                      {"a_b-C123456", "Shuffle in E", "Backing Co"}};
    playTheFirstTrack();
    TracksPage& p = page();
    QStringList titles;
    // entry() returns null past the last bubble, which ends the loop.
    for (int i = 0; p.actionButton()->entry(i); ++i) titles << p.actionButton()->entry(i)->text();
    EXPECT_EQ(titles, (QStringList{"Youtube", "Online Source", "Media Library", "File Browser"}));
    p.searchField()->setText("track");

    press(0);
    EXPECT_NE(SetlistPlayerState::instance().state, PlayerState::play);
    auto* screen = topPage<OnlineSearchScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "Youtube");
    screen->searchField()->setText("blues");
    screen->search();
    // Index 1 is the second result, so the stored name joins "Backing Co" and "Shuffle in E", and
    // the path is "yt:" followed by the video's id.
    screen->pick(1);
    widget_events::flushDeletes();
    EXPECT_EQ(topPage<OnlineSearchScreen>(), nullptr);

    EXPECT_EQ(storedTracks(),
              (std::vector<std::pair<QString, QString>>{
                  {"Track 1", "/music/1.wav"}, {"Backing Co - Shuffle in E", "yt:a_b-C123456"}}));
    EXPECT_TRUE(p.searchField()->text().isEmpty()) << "adding clears the filter";
}

TEST_F(TracksPageOnlineSourcesTest, TheSitesBubbleStopsThePlayerAndOpensTheSiteList) {
    library(1);
    playTheFirstTrack();
    press(1);
    EXPECT_NE(SetlistPlayerState::instance().state, PlayerState::play);
    auto* list = topPage<OnlineSourceSearch>();
    ASSERT_NE(list, nullptr);
    list->backButton()->click();
    widget_events::flushDeletes();
    EXPECT_EQ(TrackData::instance().tracks.size(), 1u) << "going back adds nothing";
}

// The open action menu with the online bubbles, for a person to look at: written only
// when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(TracksPageOnlineSourcesTest, Screenshots) {
    const QString dir = qEnvironmentVariable("TONEWELL_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    const QPalette palette = QApplication::palette();
    const QString sheet = qApp->styleSheet();
    const QFont font = QApplication::font();
    AppTheme::apply(*qApp);
    // The theme changes application-wide state that would outlast this test, so the destructor
    // puts the saved values back on leaving the scope.
    struct Restore {
        QPalette p;
        QString s;
        QFont f;
        ~Restore() {
            qApp->setStyleSheet(s);
            QApplication::setPalette(p);
            QApplication::setFont(f);
        }
    } restore{palette, sheet, font};
    library(3);
    TracksPage& p = page();
    for (const QSize size : {QSize(360, 640), QSize(900, 700)}) {
        window->resize(size);
        p.resize(size);
        p.actionButton()->mainButton()->click();
        world.clock.advance(TracksPage::menuAnimationMs + 20);
        QCoreApplication::processEvents();
        window->grab().save(QDir(dir).filePath(
            QString("tracks-online-%1x%2.png").arg(size.width()).arg(size.height())));
        // A second click closes the menu, so the next size starts from a closed one.
        p.actionButton()->mainButton()->click();
        world.clock.advance(TracksPage::menuAnimationMs + 20);
    }
}
