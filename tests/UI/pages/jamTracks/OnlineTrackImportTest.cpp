/*
 * Presses the two import bubbles while a setlist is playing and checks that the player stops
 * before a search page exists under the window. The fixture starts from an empty track store,
 * fakes the video site's results and listens to the player's change signal, noting whether a page
 * was already there when playback ended. Picked results must become tracks in TrackData, with the
 * added callback run once for the whole batch. Leaving through the back button must add nothing.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include "UI/WidgetEvents.h"
#include "UI/pages/jamTracks/OnlineSearchScreen.h"
#include "UI/pages/jamTracks/OnlineSourceSearch.h"
#include "UI/pages/jamTracks/OnlineTrackImport.h"
#include "UI/theme/AppColors.h"
#include "audio/AutomationFixture.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "support/FakeVideoSiteClient.h"

namespace {

class OnlineTrackImportTest : public AutomationFixture {
protected:
    void SetUp() override {
        AutomationFixture::SetUp();
        SetlistPlayerState::resetForTests();
        TrackData::resetForTests();
        bool loaded = false;
        // Loading reports through a callback that may run after this call returns, so SetUp waits
        // for the flag; otherwise a late load could mix with the tracks a test adds.
        TrackData::instance().waitLoading([&] { loaded = true; });
        ASSERT_TRUE(spinUntil([&] { return loaded; }));
        // The order matters: toggle(0) picks the Jam Club video and toggle(1) the Backing Co one.
        videos.results = {{"dQw4w9WgXcQ", "Slow Blues in A", "Jam Club"},
                          {"a_b-C123456", "Shuffle in E", "Backing Co"}};
        window.resize(480, 800);
        window.show();
        // A setlist playing, as it may be when the user adds tracks.
        auto setlist = std::make_shared<Setlist>("Gig");
        setlist->addTrack(std::make_shared<JamTrack>("Song", "/music/song.wav", "s-1"));
        sp().setlist = setlist;
        sp().openTrack(0);
        // Runs what opening the track put on the test clock. Without a player that really plays,
        // the later checks for "not play" would prove nothing.
        world.clock.runDue();
        ASSERT_EQ(sp().state, PlayerState::play);
        // Whether a search page was already showing when the player stopped.
        QObject::connect(&sp(), &SetlistPlayerState::changed, &window, [this] {
            if (sp().state == PlayerState::play || stoppedWithPageOpen) return;
            stoppedWithPageOpen = !window.findChildren<WindowPage*>().isEmpty();
        });
    }
    void TearDown() override {
        // findChildren returns a separate list, so deleting pages inside the loop is fine. They go
        // before the singletons are reset.
        for (WindowPage* p : window.findChildren<WindowPage*>()) delete p;
        SetlistPlayerState::resetForTests();
        TrackData::resetForTests();
        AutomationFixture::TearDown();
    }
    SetlistPlayerState& sp() { return SetlistPlayerState::instance(); }
    QList<Bubble> bubbles() {
        return online_track_import::bubbles(
            &window, [this] { ++menuCloses; }, [this] { ++added; });
    }

    FakeVideoSiteClient videos;
    QWidget window;
    // Empty until the player leaves play, which lets a test tell "never stopped" from "stopped
    // with no page open".
    std::optional<bool> stoppedWithPageOpen;
    int menuCloses = 0;
    int added = 0;
};

}  // namespace

TEST_F(OnlineTrackImportTest, TheVideoBubbleStopsThePlayerBeforeTheSearchOpensAndAddsThePicks) {
    const auto items = bubbles();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title, "Youtube");
    EXPECT_EQ(items[0].bubbleColor, AppColors::red);
    EXPECT_EQ(items[1].title, "Online Source");
    EXPECT_EQ(items[1].bubbleColor, AppColors::blue);

    items[0].onPress();
    EXPECT_EQ(menuCloses, 1);
    EXPECT_NE(sp().state, PlayerState::play);
    // Asserted first because reading an empty optional is undefined.
    ASSERT_TRUE(stoppedWithPageOpen.has_value());
    EXPECT_FALSE(*stoppedWithPageOpen) << "the player stops before the search opens";
    const auto screens = window.findChildren<OnlineSearchScreen*>();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0]->title(), "Youtube");

    screens[0]->searchField()->setText("blues");
    screens[0]->search();
    // Picked in reverse on purpose: the tracks must follow the order of picking, so row 1 becomes
    // tracks[0].
    screens[0]->toggle(1);
    screens[0]->toggle(0);
    screens[0]->addSelected();
    EXPECT_EQ(added, 1);
    const auto& tracks = TrackData::instance().tracks;
    ASSERT_EQ(tracks.size(), 2u);
    // A name is the result's third string, a dash and its second; the path is "yt:" before the
    // first.
    EXPECT_EQ(tracks[0]->name, "Backing Co - Shuffle in E");
    EXPECT_EQ(tracks[0]->path, "yt:a_b-C123456");
    EXPECT_EQ(tracks[1]->name, "Jam Club - Slow Blues in A");
    EXPECT_FALSE(tracks[1]->uuid.isEmpty());
    EXPECT_NE(tracks[0]->uuid, tracks[1]->uuid);
}

TEST_F(OnlineTrackImportTest, TheSitesBubbleStopsThePlayerAndGoingBackAddsNothing) {
    bubbles()[1].onPress();
    EXPECT_NE(sp().state, PlayerState::play);
    ASSERT_TRUE(stoppedWithPageOpen.has_value());
    EXPECT_FALSE(*stoppedWithPageOpen);
    const auto pages = window.findChildren<OnlineSourceSearch*>();
    ASSERT_EQ(pages.size(), 1);
    pages[0]->backButton()->click();
    // Lets deferred deletions run, so anything the closing page still does has happened before the
    // counts are read.
    widget_events::flushDeletes();
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(TrackData::instance().tracks.empty());
}
