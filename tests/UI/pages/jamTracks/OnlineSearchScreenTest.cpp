/*
 * Runs the online search screen with fakes for the clock, the web sites, the video site and the
 * audio players, and checks searching, previewing, selecting and handing back a choice. The
 * fixture's open() puts a screen for one source into the window, searchFor() fills its rows, and
 * taps and long presses act on them; the outcome lands in chosen and closed. Limits such as the
 * "still working" delay follow the virtual clock, while HTTP answers and deferred deletions need
 * the real event loop, so tests use clock.advance() for the one and spinUntil() or processEvents()
 * for the other.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/jamTracks/OnlineResultRow.h"
#include "UI/pages/jamTracks/OnlineSearchScreen.h"
#include "UI/pages/jamTracks/OnlineSourceSearch.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/ProgressSpinner.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/SourceResolver.h"
#include "audio/online_sources/BackingTracksCoSource.h"
#include "audio/online_sources/GuitarBackingTracksSource.h"
#include "audio/online_sources/YoutubeSource.h"
#include "audio/online_sources/YtDlpVideoSiteClient.h"
#include "support/EventLoopWait.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeVideoSiteClient.h"
#include "support/FakeYtDlp.h"
#include "support/FixtureHttpServer.h"
#include "support/VirtualScheduler.h"

namespace {

// Pads the number to two digits: videoId(2) is "video02_abc", eleven characters like a real
// YouTube id.
QString videoId(int i) {
    return QStringLiteral("video%1_abc").arg(i, 2, 10, QLatin1Char('0'));
}

// A guitar-site result page: a header row, then one row per song.
QByteArray gbtPage(const QStringList& songs) {
    QByteArray html =
        "<div class='gbt-b-section--table-row'><div><b>Artist</b></div>"
        "<div><b>Song</b></div></div>";
    // Song i gets "Artist i" and the link /track/i, the path a test routes to decide what picking
    // that row finds. Titles go in unescaped, so they must not contain markup.
    for (int i = 0; i < songs.size(); ++i)
        html += "<div class='gbt-b-section--table-row'><div><a>Artist " + QByteArray::number(i) +
                "</a></div><div><a href='/track/" + QByteArray::number(i) + "'>" +
                songs[i].toUtf8() + "</a></div></div>";
    return html;
}

// A site whose track pages do not answer until told: picking one of its results hangs.
class HangingTrackPages final : public OnlineSource {
public:
    // Answers inside the call, so a search on this source is over without any waiting and only
    // picking can hang.
    void getSearchResults(const QString&, ResultCallback<OnlineTracks> done) override {
        done(Result<OnlineTracks>::success({{"Pride and Joy", "Artist 0", "", "", "/track/0"},
                                            {"Texas Flood", "Artist 1", "", "", "/track/1"}}));
    }
    void getSuggestions(const QString&, ResultCallback<QStringList> done) override {
        done(Result<QStringList>::success({}));
    }
    // Keeps the callback instead of calling it, which leaves the pick unfinished until answer().
    void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) override {
        held.emplace_back(track.pageUrl, std::move(done));
    }
    void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) override {
        done(Result<QString>::success("https://site.example" + track.pageUrl));
    }
    // Answers every held page with an audio address.
    void answer() {
        // Taken out before the loop, because a callback may ask for another page and so add to
        // held while it is being walked. clear() then gives the moved-from vector a known state.
        auto pages = std::move(held);
        held.clear();
        for (auto& [page, done] : pages)
            done(Result<QString>::success("https://site.example/a.mp3"));
    }
    std::vector<std::pair<QString, ResultCallback<QString>>> held;
};

class OnlineSearchScreenTest : public ::testing::Test {
protected:
    OnlineSearchScreenTest() {
        // The resolver and the sites' base addresses are static and outlive a test, so they are
        // set up here and put back in the destructor.
        SourceResolver::resetForTests();
        GuitarBackingTracksSource::setBaseUrlForTests(server.base());
        BackingTracksCoSource::setBaseUrlForTests(server.base());
        for (int i = 0; i < 6; ++i) {
            videos.results.push_back(
                {videoId(i), QStringLiteral("Jam %1").arg(i), QStringLiteral("Channel %1").arg(i)});
            videos.manifests[videoId(i)] = {
                {{QStringLiteral("https://stream.example/%1.m4a").arg(i), "audio/mp4", 128000}}};
        }
        // 95.4 seconds in microseconds, deliberately not a whole number of seconds for the
        // slider's sake.
        players.defaultSource.durationUs = 95'400'000;
        window.resize(480, 800);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~OnlineSearchScreenTest() override {
        // The screen goes first, while the fakes it works with are alive. Deleting a null pointer
        // does nothing, so a test that has already closed its screen needs no special care.
        delete screen.data();
        widget_events::flushDeletes();
        GuitarBackingTracksSource::setBaseUrlForTests({});
        BackingTracksCoSource::setBaseUrlForTests({});
        SourceResolver::resetForTests();
    }

    // Points screen at the new page without closing an earlier one; a test that opens a second
    // screen deletes the first itself. The helpers below all act on this pointer, so open() comes
    // before them.
    OnlineSearchScreen* open(std::shared_ptr<OnlineSource> source) {
        screen = OnlineSearchScreen::open(&window, std::move(source),
                                          [this](const OnlineTracks& t) { chosen = t; });
        QObject::connect(screen, &WindowPage::closed, [this] { ++closed; });
        return screen;
    }
    // Types the query and submits it, as the user does, and waits for the answer.
    void searchFor(const QString& query) {
        screen->searchField()->setText(query);
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        // On a timeout ASSERT leaves only this helper; the test itself carries on with the failure
        // recorded.
        ASSERT_TRUE(spinUntil([&] { return !screen->isSearching(); }));
        QApplication::processEvents();  // lays the new rows out
    }
    // No time passes on the virtual clock between press and release, which is what makes this a
    // tap and not a long press.
    void tap(int row) {
        const QPointF c = QRectF(screen->row(row)->rect()).center();
        widget_events::press(screen->row(row), c);
        widget_events::release(screen->row(row), c);
    }
    // Moving the virtual clock between press and release makes the press long; nothing really
    // waits.
    void longPress(int row) {
        const QPointF c = QRectF(screen->row(row)->rect()).center();
        widget_events::press(screen->row(row), c);
        clock.advance(OnlineResultRow::longPressMs);
        widget_events::release(screen->row(row), c);
    }
    // Empty both when there is no bar and when the bar is not an error, so an empty answer means
    // no error was shown, not that nothing was.
    QString snack() {
        SnackBar* bar = SnackBar::current(&window);
        return bar && bar->kind() == SnackBar::Kind::Error ? bar->text() : QString();
    }

    // The order counts: members are destroyed in reverse, so the window and the pages left in it
    // go before the players, the video site, the server and the clock that those pages may use.
    VirtualScheduler clock;
    FixtureHttpServer server;
    FakeVideoSiteClient videos;
    FakeAudioPlayerFactory players;
    QWidget window;
    QPointer<OnlineSearchScreen> screen;
    std::optional<OnlineTracks> chosen;
    int closed = 0;
};

TEST_F(OnlineSearchScreenTest, AHangingSearchSaysItIsStillWorkingAndCanBeCancelled) {
    open(std::make_shared<YoutubeSource>());
    // Must be set before Return is pressed, or the search would be answered and never become slow.
    videos.holdSearches = true;
    screen->searchField()->setText("slow blues");
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    ASSERT_TRUE(screen->isSearching());
    // One millisecond short of the limit and then exactly at it, which pins down when the text and
    // the button appear.
    clock.advance(OnlineSearchScreen::stillWorkingMs - 1);
    EXPECT_FALSE(screen->cancelButton()->isVisible()) << "a usual search just spins";
    clock.advance(1);
    EXPECT_TRUE(screen->spinner()->isVisible());
    EXPECT_TRUE(screen->stillWorkingText()->isVisible());
    ASSERT_TRUE(screen->cancelButton()->isVisible());

    screen->cancelButton()->click();
    EXPECT_EQ(videos.cancelledSearches, 1) << "the source stops what it runs for it";
    EXPECT_FALSE(screen->isSearching());
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_FALSE(screen->cancelButton()->isVisible());
    // Cancelling leaves the same empty view as a search that found nothing.
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    // The given-up answer, when it comes at last, changes nothing.
    videos.releaseSearches();
    // Gives a late answer that travels through the event loop its chance to arrive before the
    // results are checked.
    QApplication::processEvents();
    EXPECT_TRUE(screen->results().isEmpty());

    // The next search starts afresh: no "still working" until it is slow too.
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    EXPECT_FALSE(screen->stillWorkingText()->isVisible());
    // holdSearches is still set, so the repeated search was held too; it is answered here before
    // the clock reaches the limit.
    videos.releaseSearches();
    ASSERT_TRUE(spinUntil([&] { return !screen->isSearching(); }));
    EXPECT_EQ(screen->results().size(), 6);
    // A full limit after the answer: the delay started for this search must have ended with it and
    // not bring up the button afterwards.
    clock.advance(OnlineSearchScreen::stillWorkingMs);
    EXPECT_FALSE(screen->cancelButton()->isVisible());
}

// What the page started ends with it: a search still running when the user leaves is
// cancelled, so a hanging yt-dlp does not run on until its timeout.
TEST_F(OnlineSearchScreenTest, LeavingDuringAHangingSearchEndsIt) {
    open(std::make_shared<YoutubeSource>());
    videos.holdSearches = true;
    screen->searchField()->setText("slow blues");
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    ASSERT_TRUE(screen->isSearching());
    screen->back();
    widget_events::flushDeletes();
    // screen is a QPointer and turns null once the page is deleted, which shows that leaving
    // really destroyed it.
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(videos.cancelledSearches, 1);
    // Answers when the screen is already deleted, so this checks that the late callback does not
    // reach for it.
    videos.releaseSearches();
    QApplication::processEvents();
}

// Picking a result or previewing one that hangs shows, after the same 5 s as a search,
// what is still loading and a Cancel; cancelling gives up that load alone (the video's
// lookup is stopped), and the screen goes on as before.
TEST_F(OnlineSearchScreenTest, APickOrAPreviewThatHangsSaysItIsStillLoadingAndCanBeCancelled) {
    // Three places to get stuck. With streamLookup the manifest is held and no player exists yet;
    // with streamOpen the lookup succeeds but the player does not finish loading; with trackPage
    // it is a pick, not a preview, that waits.
    enum class Hang { streamLookup, streamOpen, trackPage };
    const struct {
        const char* name;
        Hang hang;
        QString text;
    } cases[] = {
        {"the video's stream lookup hangs", Hang::streamLookup, "Still loading the preview…"},
        {"the preview's stream does not open", Hang::streamOpen, "Still loading the preview…"},
        {"the picked result's page does not answer", Hang::trackPage, "Still getting the track…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new screen. The first time round the pointer is null and the delete
        // does nothing.
        delete screen.data();
        widget_events::flushDeletes();
        // The fakes are shared by all cases, so each switch is set afresh and the list of
        // cancelled lookups emptied; otherwise the first case's entry would show up in the next.
        videos.holdManifests = c.hang == Hang::streamLookup;
        videos.cancelledManifests.clear();
        players.defaultSource.loadDelayMs = c.hang == Hang::streamOpen ? -1 : 0;
        // Made in every case so that answer() can be called below without asking which one it is;
        // where the screen uses YoutubeSource nothing is held and the call does nothing.
        auto pages = std::make_shared<HangingTrackPages>();
        if (c.hang == Hang::trackPage)
            open(pages);
        else
            open(std::make_shared<YoutubeSource>());
        searchFor("blues");
        // A tap picks the result and the play button previews it. Both use row 1, hence videoId(1)
        // as the one lookup expected to be cancelled.
        if (c.hang == Hang::trackPage)
            tap(1);
        else
            screen->row(1)->playButton()->click();
        clock.advance(OnlineSearchScreen::stillWorkingMs - 1);
        EXPECT_FALSE(screen->loadingBar()->isVisible()) << "a usual load just spins";
        clock.advance(1);
        ASSERT_TRUE(screen->loadingBar()->isVisible());
        EXPECT_EQ(screen->loadingText()->text(), c.text);
        ASSERT_TRUE(screen->loadingCancelButton()->isVisible());

        screen->loadingCancelButton()->click();
        widget_events::flushDeletes();
        EXPECT_FALSE(screen->loadingBar()->isVisible());
        EXPECT_FALSE(screen->isPicking());
        EXPECT_FALSE(screen->previewIndex());
        EXPECT_TRUE(players.players.empty()) << "a stream still opening is let go";
        EXPECT_EQ(videos.cancelledManifests,
                  c.hang == Hang::streamLookup ? QStringList{videoId(1)} : QStringList{})
            << "only the lookup of that preview is stopped";
        // The given-up answer, when it comes at last, changes nothing.
        pages->answer();
        videos.releaseManifests();
        // Runs what is due on the virtual clock, so that anything the late answers set off would
        // show in the checks that follow.
        clock.runDue();
        EXPECT_FALSE(chosen);
        EXPECT_EQ(closed, 0);
        EXPECT_FALSE(screen->previewIndex());

        // What comes next starts afresh and works.
        videos.holdManifests = false;
        players.defaultSource.loadDelayMs = 0;
        // For a pick, going on as before means that another result can still be chosen: row 0 is
        // tapped, its page answers, and its title comes back.
        if (c.hang == Hang::trackPage) {
            tap(0);
            pages->answer();
            ASSERT_TRUE(chosen);
            EXPECT_EQ((*chosen)[0].title, "Pride and Joy");
            // chosen and closed belong to the fixture, not to the case, so they are put back to
            // how a case expects to find them.
            chosen.reset();
            closed = 0;
            continue;
        }
        // Row 2, not the cancelled row 1, so the preview that starts cannot be mistaken for the
        // one given up.
        screen->row(2)->playButton()->click();
        clock.runDue();
        EXPECT_EQ(screen->previewIndex(), 2);
        clock.advance(OnlineSearchScreen::stillWorkingMs);
        EXPECT_FALSE(screen->loadingBar()->isVisible()) << "a preview that plays is not loading";
    }
}

TEST_F(OnlineSearchScreenTest, SelectedResultsComeBackInTheOrderOfSelection) {
    open(std::make_shared<YoutubeSource>());
    EXPECT_EQ(screen->title(), "Youtube");
    searchFor("slow blues");
    ASSERT_EQ(screen->results().size(), 6);
    // The title is what the user looks for; the channel says whose it is.
    EXPECT_EQ(screen->row(2)->title(), "Jam 2");
    EXPECT_EQ(screen->row(2)->subtitle(), "Channel 2");

    longPress(3);
    EXPECT_TRUE(screen->multiSelect());
    // The press is released over the row as well, and without multi-select that release would
    // choose a single result and close the page.
    EXPECT_TRUE(chosen == std::nullopt) << "a long press is not also a tap";
    tap(1);
    tap(5);
    EXPECT_EQ(screen->selection(), (QList<int>{3, 1, 5}));
    EXPECT_TRUE(screen->row(1)->isSelected());
    EXPECT_EQ(screen->row(0)->mark(), JamListRow::Mark::unchecked);
    ASSERT_TRUE(screen->addButton()->isVisible());

    screen->addButton()->click();
    ASSERT_TRUE(chosen);
    QStringList paths;
    for (const OnlineTrack& t : *chosen) paths << t.dataUrl;
    // Order 3, 1, 5 is neither sorted nor the list's own, so only the order of selection explains
    // it. The first entry is "yt:video03_abc".
    EXPECT_EQ(paths, (QStringList{"yt:" + videoId(3), "yt:" + videoId(1), "yt:" + videoId(5)}));
    EXPECT_EQ((*chosen)[0].title, "Jam 3");
    EXPECT_EQ(closed, 1);
}

TEST_F(OnlineSearchScreenTest, DeselectingTheLastResultEndsMultiSelect) {
    open(std::make_shared<YoutubeSource>());
    searchFor("blues");
    // The selection goes from {2} to {2, 4}, then to {4} when row 2 is tapped again. The last long
    // press removes row 4 too, and an empty selection ends the mode.
    longPress(2);
    tap(4);
    tap(2);
    EXPECT_EQ(screen->selection(), QList<int>{4});
    longPress(4);
    EXPECT_FALSE(screen->multiSelect());
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_EQ(screen->row(4)->mark(), JamListRow::Mark::none);
    EXPECT_FALSE(screen->row(4)->isSelected());
}

TEST_F(OnlineSearchScreenTest, BackInMultiSelectStaysAndASecondBackLeavesWithoutAResult) {
    open(std::make_shared<YoutubeSource>());
    searchFor("blues");
    screen->preview(0);
    clock.runDue();
    ASSERT_EQ(players.players.size(), 1u);
    // Selects two rows while the preview of row 0 plays; one back has to clear both and leave the
    // preview alone.
    longPress(1);
    longPress(2);

    screen->backButton()->click();
    // Checked before the screen is used again: if back had closed it, the pointer could be null.
    ASSERT_TRUE(screen);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(screen->multiSelect());
    EXPECT_TRUE(screen->selection().isEmpty());
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_EQ(players.players.size(), 1u) << "the preview goes on";

    screen->backButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(players.players.empty()) << "leaving ends the preview";
}

TEST_F(OnlineSearchScreenTest, APreviewedVideoIsPickedAsItsIdAndOpensWithoutANewLookup) {
    open(std::make_shared<YoutubeSource>());
    searchFor("blues");
    screen->row(2)->playButton()->click();
    clock.runDue();
    ASSERT_EQ(players.players.size(), 1u);
    FakeAudioPlayer* player = players.last();
    EXPECT_EQ(player->uri, "https://stream.example/2.m4a");
    // 32 hexadecimal digits and 4 hyphens make 36 characters, the text form of a UUID without
    // braces.
    EXPECT_EQ(player->tag.size(), 36) << "a fresh UUID tags the preview";
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(screen->previewIndex(), 2);
    EXPECT_TRUE(screen->row(2)->isPreviewed());

    // Picking ends the preview and frees its player, so the player pointer above must not be used
    // from here on.
    tap(2);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->size(), 1);
    EXPECT_EQ((*chosen)[0].dataUrl, "yt:" + videoId(2)) << "the id is stored, not the stream";
    EXPECT_TRUE(players.players.empty());

    std::optional<QString> opened;
    // The event loop does not run before opened is checked, so the resolver has to answer within
    // this call.
    SourceResolver::getSourceUrl((*chosen)[0].dataUrl,
                                 [&](const Result<QString>& r) { opened = r.value; });
    EXPECT_EQ(opened, "https://stream.example/2.m4a");
    // One request in all, the preview's own: opening the stored id reused the stream that lookup
    // had found.
    EXPECT_EQ(videos.manifestRequests, QStringList{videoId(2)});
}

TEST_F(OnlineSearchScreenTest, ThePreviewSliderFollowsAndSeeksInWholeSecondsAndCloses) {
    open(std::make_shared<YoutubeSource>());
    searchFor("blues");
    EXPECT_FALSE(screen->previewBar()->isVisible());
    screen->preview(0);
    clock.runDue();
    FakeAudioPlayer* first = players.last();
    ASSERT_TRUE(screen->previewBar()->isVisible());
    // The slider counts whole seconds, so a length of 95.4 s gives a maximum of 95.
    EXPECT_EQ(screen->previewSlider()->maximum(), 95);
    // 12,300 ms of playing is 12.3 s, which the slider shows as 12.
    clock.advance(12'300);
    EXPECT_EQ(screen->previewSlider()->value(), 12);

    screen->previewSlider()->setValue(40);
    ASSERT_FALSE(first->seeks.empty());
    // The slider's 40 seconds reach the player as microseconds.
    EXPECT_EQ(first->seeks.back(), 40'000'000);

    screen->preview(0);
    // created counts every player made, while players.players holds those still alive. The pair
    // tells reuse from replacement: after preview(3) two were made and one is left. The pointer
    // first is no longer valid then.
    EXPECT_EQ(players.created, 1) << "previewing the same result again changes nothing";
    screen->preview(3);
    clock.runDue();
    EXPECT_EQ(players.created, 2);
    ASSERT_EQ(players.players.size(), 1u) << "the earlier preview was released";
    EXPECT_EQ(screen->previewIndex(), 3);
    EXPECT_FALSE(screen->row(0)->isPreviewed());

    screen->previewCloseButton()->click();
    EXPECT_TRUE(players.players.empty());
    EXPECT_FALSE(screen->previewIndex());
    EXPECT_FALSE(screen->previewBar()->isVisible());
}

TEST_F(OnlineSearchScreenTest, AFailedPreviewClearsItsSpinnerAndSaysWhy) {
    // Without a manifest the lookup itself fails, so the error must appear before any player is
    // made.
    videos.manifests.erase(videoId(1));
    open(std::make_shared<YoutubeSource>());
    searchFor("blues");
    screen->preview(1);
    EXPECT_TRUE(players.players.empty());
    EXPECT_FALSE(screen->previewIndex());
    EXPECT_FALSE(screen->previewBar()->isVisible());
    EXPECT_TRUE(snack().startsWith("Could not play this track")) << snack().toStdString();

    // The other way to fail: the lookup succeeds and a player is made, but opening its stream
    // fails. The clock's due work has to run for that, and the player's own reason must reach the
    // message.
    players.sources["https://stream.example/2.m4a"].failText = "no decoder";
    screen->preview(2);
    clock.runDue();
    widget_events::flushDeletes();
    EXPECT_TRUE(players.players.empty()) << "the failed player is released";
    EXPECT_FALSE(screen->previewIndex());
    EXPECT_TRUE(snack().contains("no decoder"));
}

TEST_F(OnlineSearchScreenTest, ANewSearchClearsTheSelectionAndStopsThePreview) {
    open(std::make_shared<YoutubeSource>());
    searchFor("blues");
    screen->preview(0);
    clock.runDue();
    // Leaves both a selection and a running preview in place for the next search to clear; row
    // numbers of the old results would mean other songs in the new ones.
    longPress(4);
    searchFor("rock");
    EXPECT_TRUE(screen->selection().isEmpty());
    EXPECT_FALSE(screen->multiSelect());
    EXPECT_TRUE(players.players.empty());
    EXPECT_EQ(videos.searches, (QStringList{"blues", "rock"}));
}

TEST_F(OnlineSearchScreenTest, GuitarSiteSearchShowsItsRowsAndClearsTheSpinnerOnEveryOutcome) {
    // The path includes the query as sent, so it matches only when the space is encoded as %20.
    server.route("/search.php?query=blues%20rock", gbtPage({"Pride and Joy", "Texas Flood"}));
    open(std::make_shared<GuitarBackingTracksSource>());
    EXPECT_EQ(screen->title(), "Guitar Backing Tracks");
    EXPECT_TRUE(screen->searchField()->hasFocus());
    EXPECT_EQ(screen->searchField()->placeholderText(), "Search");

    screen->searchField()->setText("blues rock");
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    // Checked before the event loop runs: the HTTP answer cannot be in yet, so the spinner has to
    // start with the key press.
    EXPECT_TRUE(screen->isSearching());
    EXPECT_TRUE(screen->spinner()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !screen->isSearching(); }));
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_EQ(server.requests, QStringList{"/search.php?query=blues%20rock"});
    ASSERT_EQ(screen->results().size(), 2);
    EXPECT_EQ(screen->row(1)->title(), "Texas Flood");
    EXPECT_EQ(screen->row(1)->subtitle(), "Artist 1");
    EXPECT_FALSE(screen->emptyLabel()->isVisible());

    searchFor("nothing");  // 404
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    EXPECT_TRUE(snack().isEmpty()) << "a missing page is no results, not an error";

    // A refused connection is an error and must be reported, unlike the 404 above. The new address
    // is set before the next screen is opened; the fixture's destructor clears it.
    GuitarBackingTracksSource::setBaseUrlForTests(FixtureHttpServer::refusingBase());
    delete screen.data();
    open(std::make_shared<GuitarBackingTracksSource>());
    searchFor("blues");
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_TRUE(snack().startsWith("Search failed")) << snack().toStdString();
}

TEST_F(OnlineSearchScreenTest, AGuitarSiteResultWithoutAudioIsNotReturned) {
    // Page 0 has no audio element, page 1 has one with a site-relative address, and page 2 has one
    // whose address is a script, not a file to play. Only "Loud" may come back.
    server.route("/search.php?query=blues", gbtPage({"Silent", "Loud", "Quiet"}));
    server.route("/track/0", "<p>Sorry</p>");
    server.route("/track/1", "<audio class='js-audio' src='/t/a.mp3'></audio>");
    server.route("/track/2", "<audio class='js-audio' src='javascript:alert(1)'></audio>");
    open(std::make_shared<GuitarBackingTracksSource>());
    searchFor("blues");

    tap(0);
    ASSERT_TRUE(spinUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), "No audio found for this track");
    EXPECT_FALSE(chosen);
    EXPECT_EQ(closed, 0);

    // The good result is selected between two bad ones, so a failure must neither stop the later
    // lookups nor drop what was found.
    longPress(2);
    tap(1);
    tap(0);
    screen->addButton()->click();
    ASSERT_TRUE(spinUntil([&] { return chosen.has_value(); }));
    ASSERT_EQ(chosen->size(), 1) << "only the result with audio is added";
    EXPECT_EQ((*chosen)[0].title, "Loud");
    // The page gives only "/t/a.mp3"; what is handed back is that path completed with the site's
    // address.
    EXPECT_EQ((*chosen)[0].dataUrl, server.base().toString() + "/t/a.mp3");
    EXPECT_EQ(snack(), "No audio found for this track");
}

TEST_F(OnlineSearchScreenTest, TypingAsksForSuggestionsAndChoosingOneSearchesIt) {
    // Typing "blues in a" is expected to ask for b/blues.js: the folder is the first letter, the
    // file the first word.
    server.route("/static/storage/gbt/search/suggestions/b/blues.js",
                 R"({"suggestions":["blues rock","blues in a"]})");
    open(std::make_shared<GuitarBackingTracksSource>());
    QTest::keyClicks(screen->searchField(), "blues in a");
    ASSERT_TRUE(spinUntil([&] { return !screen->suggestions().isEmpty(); }));
    EXPECT_EQ(screen->suggestions(), (QStringList{"blues rock", "blues in a"}));
    EXPECT_TRUE(server.requests.contains("/static/storage/gbt/search/suggestions/b/blues.js"));

    // Emptied so that the comparison at the end sees only what choosing causes: one search, and no
    // new request for suggestions although the field's text changes.
    server.requests.clear();
    screen->chooseSuggestion("blues rock");
    EXPECT_EQ(screen->searchField()->text(), "blues rock");
    ASSERT_TRUE(spinUntil([&] { return !screen->isSearching(); }));
    EXPECT_EQ(server.requests, QStringList{"/search.php?query=blues%20rock"});
}

TEST_F(OnlineSearchScreenTest, TheSourceListOpensEachSiteAndClosesWithItsChoice) {
    server.route("/search.php?text=funk",
                 "<div class='pl-in'><div></div><div><i data-url='/f.mp3'></i></div>"
                 "<div><b>Band</b><b>Groove</b></div></div>");
    std::optional<OnlineTracks> fromList;
    // A QPointer, because the list deletes itself once a choice is made and the last check looks
    // for exactly that.
    QPointer<OnlineSourceSearch> list =
        OnlineSourceSearch::open(&window, [&](const OnlineTracks& t) { fromList = t; });
    EXPECT_EQ(list->title(), "Online Sources");
    ASSERT_EQ(list->rows().size(), 2);
    EXPECT_EQ(list->rows()[0]->text(), GuitarBackingTracksSource::domainName());
    EXPECT_EQ(list->rows()[1]->text(), BackingTracksCoSource::domainName());

    list->rows()[0]->click();
    // The list opens the site's screen itself, not through the fixture's open(), so it has to be
    // looked up among the window's children.
    auto screens = window.findChildren<OnlineSearchScreen*>();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0]->title(), "Guitar Backing Tracks");
    screens[0]->backButton()->click();
    widget_events::flushDeletes();
    ASSERT_TRUE(list) << "going back from a site returns to the list";

    list->rows()[1]->click();
    screens = window.findChildren<OnlineSearchScreen*>();
    ASSERT_EQ(screens.size(), 1);
    // Handed to the fixture so that searchFor() and tap() work on it. The choice still goes to
    // fromList, since the list's callback was given, not the fixture's.
    screen = screens[0];
    EXPECT_EQ(screen->title(), "Backing Tracks Co");
    searchFor("funk");
    tap(0);
    ASSERT_TRUE(fromList);
    ASSERT_EQ(fromList->size(), 1);
    EXPECT_EQ((*fromList)[0].dataUrl, server.base().toString() + "/f.mp3");
    widget_events::flushDeletes();
    EXPECT_FALSE(list) << "the list closes with the choice";
}

// Pictures for a person to look at: written only when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(OnlineSearchScreenTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    // Long enough to show how a row copes with a title that does not fit, here on a row that is
    // also selected below.
    videos.results[1].title = "A very long title of a slow blues backing track in A minor, 70 bpm";
    for (const QSize size : {QSize(420, 760), QSize(1280, 800), QSize(360, 640), QSize(900, 700)}) {
        window.resize(size);
        open(std::make_shared<YoutubeSource>());
        searchFor("slow blues");
        screen->preview(0);
        // Twelve seconds into the preview, so the slider is pictured away from its start.
        clock.advance(12'000);
        longPress(3);
        tap(1);
        QApplication::processEvents();
        const QString name =
            QStringLiteral("/online-search-%1x%2.png").arg(size.width()).arg(size.height());
        window.grab().save(dir + name);
        delete screen.data();
        widget_events::flushDeletes();
        server.route("/static/storage/gbt/search/suggestions/s/slow.js",
                     R"({"suggestions":["slow blues in a","slow blues shuffle"]})");
        open(std::make_shared<GuitarBackingTracksSource>());
        QTest::keyClicks(screen->searchField(), "slow");
        // The result is not checked: if no popup appears within 3 seconds the picture is still
        // taken.
        spinUntil([&] { return screen->completer()->popup()->isVisible(); }, 3000);
        QApplication::processEvents();
        QPixmap shot = window.grab();
        {
            // The completer's popup is a window of its own and missing from window.grab(), so it
            // is painted in at its offset from the window. With the popup at (100, 140) and the
            // window at (100, 80) on the desktop it lands at (0, 60). The block ends the painter
            // before the pixmap is saved.
            QPainter p(&shot);
            QWidget* popup = screen->completer()->popup();
            p.drawPixmap(popup->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()),
                         popup->grab());
        }
        shot.save(
            dir +
            QStringLiteral("/online-suggestions-%1x%2.png").arg(size.width()).arg(size.height()));
        delete screen.data();
        widget_events::flushDeletes();
        auto* list = OnlineSourceSearch::open(&window, {});
        QApplication::processEvents();
        window.grab().save(
            dir + QStringLiteral("/online-sources-%1x%2.png").arg(size.width()).arg(size.height()));
        // Removed so that the next size starts with an empty window.
        delete list;
    }
    // A preview whose stream lookup hangs, once it says so.
    window.resize(420, 760);
    // The lookup must be held before the preview starts; advancing by the full limit then brings
    // up the bar to be pictured.
    videos.holdManifests = true;
    open(std::make_shared<YoutubeSource>());
    searchFor("slow blues");
    screen->preview(2);
    clock.advance(OnlineSearchScreen::stillWorkingMs);
    QApplication::processEvents();
    window.grab().save(dir + QStringLiteral("/online-search-still-loading-420x760.png"));
}

}  // namespace

TEST_F(OnlineSearchScreenTest, AHangingYtDlpIsKilledAtTheTimeoutAndTheScreenSaysSo) {
    FakeYtDlp fake;
    fake.hang(FakeYtDlp::Kind::search);
    // Replaces the fixture's video site with the real client, which runs the fake program as a
    // process; only yt-dlp itself is imitated.
    YtDlpVideoSiteClient client(fake.program());
    VideoSiteClient::setInstance(&client);
    open(std::make_shared<YoutubeSource>());
    // A leading dash could be taken for an option and quotes could be split or stripped, so the
    // text must arrive whole in one last argument, behind "ytsearch10:".
    screen->searchField()->setText("-x \"slow blues\"");
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return fake.runs().size() == 1; }));
    EXPECT_EQ(fake.runs()[0].constLast(), "ytsearch10:-x \"slow blues\"");
    EXPECT_TRUE(screen->spinner()->isVisible());
    // The timeout follows the virtual clock, so its 60 s pass at once. The process itself is real
    // and is given time to start above and to end below.
    clock.advance(YtDlpVideoSiteClient::kTimeoutMs);
    ASSERT_TRUE(spinUntil([&] { return !screen->isSearching(); }));
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_EQ(snack(), "Search failed: yt-dlp did not answer within 60 s");
}

TEST_F(OnlineSearchScreenTest, APageNestedTooDeeplyIsRefusedAndTheScreenSaysSo) {
    QByteArray deep;
    // 100,000 unclosed tags, about 500 kB. The valid song row comes after them, so an empty result
    // shows that the page was refused as a whole and not read in part.
    for (int i = 0; i < 100000; ++i) deep += "<div>";
    server.route("/search.php?query=deep", deep + gbtPage({"Pride and Joy"}));
    open(std::make_shared<GuitarBackingTracksSource>());
    searchFor("deep");
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_EQ(snack(), "Search failed: The page is nested too deeply to read");
}
