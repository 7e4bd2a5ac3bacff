/*
 * Drives the artist, album and song pages of the media library through a fake library and checks
 * what they show and hand back. A test opens a MediaLibraryBrowser in the window; its queries
 * reach FakeMediaLibrary, which answers through the event loop, so the test spins until the page
 * has changed. Songs picked on the last page come back through the browser's chosen signal and are
 * collected in results. Where a slow library is wanted, holdArtists is set before the page is
 * opened and release() lets the answer come.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "UI/pages/jamTracks/AlbumTracks.h"
#include "UI/pages/jamTracks/ArtistAlbums.h"
#include "UI/pages/jamTracks/JamTracksWorld.h"
#include "UI/widgets/ProgressSpinner.h"

namespace {

// A media library that answers from a table on a later turn, or when told to.
class FakeMediaLibrary : public MediaLibrary {
public:
    // Read when an answer is sent, so a test acts out a grown library by appending here between
    // two queries.
    MediaRecords artists;
    QMap<QString, MediaRecords> albums;  // by artist
    QMap<QString, MediaRecords> songs;   // by album id
    // Counts queries as they arrive, held ones too, so a refresh can be seen before its answer is
    // in.
    int artistQueries = 0;
    bool holdArtists = false;
    std::vector<Answer> held;

    void queryArtists(Answer done) override {
        ++artistQueries;
        if (holdArtists) {
            held.push_back(std::move(done));
            return;
        }
        later(std::move(done), artists);
    }
    // An artist without an entry is still answered, with an empty list, because QMap::value gives
    // a default for a missing key. The same goes for the songs of an unknown album id.
    void queryAlbums(const QString& artist, Answer done) override {
        later(std::move(done), albums.value(artist));
    }
    void querySongs(const QString& id, Answer done) override {
        later(std::move(done), songs.value(id));
    }
    // Answers the held queries with the artists as they are now, not as they were when asked.
    // holdArtists is left as it is, so while it is set the next query waits for another release().
    void release() {
        std::vector<Answer> answers;
        answers.swap(held);
        for (Answer& a : answers) later(std::move(a), artists);
    }
    // Emitted within the call, not queued like the answers, and independent of whether a query is
    // being held.
    void progress(int done, int total) { Q_EMIT scanProgress(done, total); }
    void found(const QStringList& names) { Q_EMIT artistsFound(names); }
    QString emptyText() const override { return empty; }
    QString empty;

private:
    // Queued, so the callback runs on a later turn of the event loop and not inside the query;
    // that gap is what lets a test see the loading state. The records travel with the call, so
    // changing the tables afterwards does not alter an answer already on its way.
    void later(Answer done, MediaRecords r) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done), r = std::move(r)] { done(r); }, Qt::QueuedConnection);
    }
};

class MediaLibraryBrowserTest : public JamTracksWorld {
public:
    MediaLibraryBrowserTest() {
        for (const char* a : {"Deep Purple", "Led Zeppelin", "purple haze tribute"})
            fake.artists.append({{"artist", a}});
        // The album_id ties the tables together: the "4" here is the key under which the songs
        // below are stored.
        fake.albums["Led Zeppelin"] = {
            {{"album", "IV"}, {"album_id", "4"}, {"artist", "Led Zeppelin"}}};
        for (int i = 1; i <= 4; ++i)
            fake.songs["4"].append({{"title", QString("Song %1").arg(i)},
                                    {"artist", "Led Zeppelin"},
                                    {"_uri", QString("file:///m/%1.flac").arg(i)}});
        // Must come before a page is opened, or its first query would go to another library.
        MediaLibrary::setInstance(&fake);
        window->show();
    }

    MediaLibraryBrowser* openBrowser() {
        auto* b = new MediaLibraryBrowser();
        // Every emission is appended, so the size of results also shows a choice handed back
        // twice.
        QObject::connect(b, &MediaLibraryBrowser::chosen,
                         [this](const MediaRecords& s) { results.push_back(s); });
        WindowPage::open(window.get(), b);
        return b;
    }
    MediaLibraryBrowser* readyBrowser() {
        MediaLibraryBrowser* b = openBrowser();
        // EXPECT, since ASSERT needs a function that returns void; after a timeout the test goes
        // on with the failure recorded.
        EXPECT_TRUE(spinUntil([&] { return b->isReady(); }));
        return b;
    }
    // The browser, then Led Zeppelin's albums, then the songs of "IV".
    AlbumTracks* openSongs() {
        MediaLibraryBrowser* b = readyBrowser();
        b->openArtist("Led Zeppelin");
        auto* albums = topPage<ArtistAlbums>();
        // The page is there at once but its rows come with the queued answer, so they must be
        // awaited before one is tapped.
        EXPECT_TRUE(spinUntil([&] { return albums->list()->rowCount() == 1; }));
        tap(rowAt(albums->list(), 0));
        auto* songs = topPage<AlbumTracks>();
        EXPECT_TRUE(spinUntil([&] { return songs->list()->rowCount() == 4; }));
        return songs;
    }
    static QStringList songTitles(const MediaRecords& r) {
        QStringList out;
        for (const MediaRecord& s : r) out << s.value("title");
        return out;
    }
    // Presses at y 10, moves down by distance in one step and releases there. The events go to the
    // viewport, the widget that receives the mouse in a scroll area.
    void pull(MediaLibraryBrowser* b, int distance) {
        QWidget* vp = b->list()->viewport();
        widget_events::press(vp, QPointF(50, 10));
        widget_events::move(vp, QPointF(50, 10 + distance));
        widget_events::release(vp, QPointF(50, 10 + distance));
    }

    FakeMediaLibrary fake;
    std::vector<MediaRecords> results;
};

}  // namespace

TEST_F(MediaLibraryBrowserTest, SearchFindsArtistsByAnyPartInAnyCase) {
    MediaLibraryBrowser* b = readyBrowser();
    EXPECT_EQ(b->title(), "Media Library");
    EXPECT_EQ(b->searchField()->placeholderText(), "Search");
    struct Case {
        const char* text;
        QStringList shown;
    };
    const Case cases[] = {
        {"", {"Deep Purple", "Led Zeppelin", "purple haze tribute"}},
        {"purple", {"Deep Purple", "purple haze tribute"}},
        {"ZEP", {"Led Zeppelin"}},
        {"no such band", {}},
    };
    // The cases share one page, so the list must also fill again after it was narrowed: from the
    // two of "purple" to the one of "ZEP".
    for (const Case& c : cases) {
        b->searchField()->setText(c.text);
        EXPECT_EQ(b->shownArtists(), c.shown) << c.text;
        // Nothing matching says so, with what was searched, instead of an empty page.
        EXPECT_EQ(b->emptyText()->isVisible(), c.shown.isEmpty()) << c.text;
        EXPECT_EQ(b->list()->isVisible(), !c.shown.isEmpty()) << c.text;
        if (c.shown.isEmpty())
            EXPECT_EQ(b->emptyText()->text(),
                      QString("No artist matches \u201c%1\u201d").arg(c.text));
    }
    // An artist read in while the search is typed is listed only when it matches.
    fake.found({"Zappa"});
    // The field still holds "no such band" from the last case, which is why Zappa stays hidden
    // until "zap" is typed.
    EXPECT_EQ(b->shownArtists(), QStringList{});
    b->searchField()->setText("zap");
    EXPECT_EQ(b->shownArtists(), QStringList{"Zappa"});
}

TEST_F(MediaLibraryBrowserTest, ArtistsFillInAsTheyAreReadAndLaterOpeningsReadAgainBehindThem) {
    // Stays set for the whole test, so the queries of both openings each wait for a release() and
    // the page can be checked in between.
    fake.holdArtists = true;
    MediaLibraryBrowser* first = openBrowser();
    // A large folder takes a while: the circle and how far the scan is.
    fake.progress(120, 2000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->isReady());
    EXPECT_TRUE(first->loadingView()->findChild<ProgressSpinner*>()->isVisible());
    EXPECT_FALSE(first->list()->isVisible());
    // Searches all labels below the page, wherever the sentence is placed; a hidden label with the
    // right words does not count.
    bool shown = false;
    for (QLabel* l : first->findChildren<QLabel*>())
        shown = shown || (l->isVisible() && l->text() == "Reading 120 of 2000 songs");
    EXPECT_TRUE(shown);
    // The artists read so far are listed at once, each in its place.
    fake.found({"Led Zeppelin"});
    // Out of order and with Led Zeppelin a second time: the names must be sorted in and the
    // duplicate dropped, giving three rows, not four.
    fake.found({"purple haze tribute", "Deep Purple", "Led Zeppelin"});
    // Rows alone do not make the page ready; the query has not been answered yet.
    EXPECT_FALSE(first->isReady());
    EXPECT_TRUE(first->list()->isVisible());
    EXPECT_FALSE(first->loadingView()->isVisible());
    EXPECT_EQ(first->shownArtists(),
              (QStringList{"Deep Purple", "Led Zeppelin", "purple haze tribute"}));
    // Row 1 is Led Zeppelin. Finding the same widget there after the answer shows that the row was
    // kept, not rebuilt.
    QWidget* kept = first->list()->row(1);
    fake.release();
    ASSERT_TRUE(spinUntil([&] { return first->isReady(); }));
    EXPECT_EQ(first->list()->row(1), kept) << "the answer matches the rows read in";
    first->back();
    // Runs the pending deletions, so the second opening cannot lean on a page that still exists.
    widget_events::flushDeletes();
    EXPECT_EQ(fake.artistQueries, 1);

    // A song of a new artist was added meanwhile.
    fake.artists.append({{"artist", "Zappa"}});
    MediaLibraryBrowser* second = openBrowser();
    EXPECT_TRUE(second->isReady()) << "shown at once from the shared list";
    // Zappa is in the fake's table already, but the answer that brings it is held, so the three
    // known artists are shown.
    EXPECT_EQ(second->shownArtists().size(), 3);
    EXPECT_EQ(fake.artistQueries, 2) << "and read again behind it";
    EXPECT_FALSE(second->refreshButton()->isEnabled());
    EXPECT_TRUE(second->refreshing());
    // Lets the layout settle first, so that the position taken below is the final one. Zappa sorts
    // last and gives the first row no reason to move.
    QApplication::processEvents();
    QWidget* top = second->list()->row(0);
    const QPoint topAt = top->mapTo(second, QPoint(0, 0));
    fake.release();
    ASSERT_TRUE(spinUntil([&] { return second->shownArtists().size() == 4; }));
    EXPECT_TRUE(second->refreshButton()->isEnabled());
    EXPECT_FALSE(second->refreshing());
    QApplication::processEvents();
    // The rescan's answer merges in: the rows stay, and stay where they were.
    EXPECT_EQ(second->list()->row(0), top);
    EXPECT_EQ(top->mapTo(second, QPoint(0, 0)), topAt);
}

TEST_F(MediaLibraryBrowserTest, TheRefreshButtonTheKeyAndALongPullReadTheLibraryAgain) {
    MediaLibraryBrowser* b = readyBrowser();
    ASSERT_EQ(fake.artistQueries, 1);
    EXPECT_TRUE(b->refreshButton()->isVisible());
    // A widget gets the keyboard focus only in the active window.
    QApplication::setActiveWindow(window.get());
    b->searchField()->setFocus();
    int queries = 1;
    const std::function<void()> ways[] = {
        [&] { b->refreshButton()->click(); },
        [&] { QTest::keyClick(b->searchField(), Qt::Key_F5); },
        [&] { QTest::keyClick(b->list(), Qt::Key_R, Qt::ControlModifier); },
        [&] { pull(b, MediaLibraryBrowser::pullDistance + 10); },
    };
    // Each pass adds one artist and must bring one query and one row. In the first, queries goes
    // from 1 to 2 and 2 + 2 = 4 rows are expected; after the fourth there are 5 queries and 7
    // rows. Waiting for the row also finishes one read before the next is asked for.
    for (const auto& refresh : ways) {
        fake.artists.append({{"artist", QString("New %1").arg(queries)}});
        refresh();
        EXPECT_EQ(fake.artistQueries, ++queries);
        ASSERT_TRUE(spinUntil([&] { return b->shownArtists().size() == 2 + queries; }));
    }
    // Ten short of the threshold, where the pull above went ten past it, so both sides of the
    // limit are covered.
    pull(b, MediaLibraryBrowser::pullDistance - 10);
    EXPECT_EQ(fake.artistQueries, queries) << "a short pull is not a refresh";
}

TEST_F(MediaLibraryBrowserTest, AnEmptyLibrarySaysWhereItLooked) {
    fake.artists.clear();
    // The page takes this sentence from the library's emptyText() and shows it unchanged.
    fake.empty = "No songs found in /home/me/Music";
    MediaLibraryBrowser* b = readyBrowser();
    EXPECT_TRUE(b->shownArtists().isEmpty());
    EXPECT_FALSE(b->list()->isVisible());
    EXPECT_FALSE(b->loadingView()->isVisible());
    EXPECT_TRUE(b->emptyText()->isVisible());
    EXPECT_EQ(b->emptyText()->text(), "No songs found in /home/me/Music");

    fake.artists.append({{"artist", "First Band"}});
    b->refreshButton()->click();
    ASSERT_TRUE(spinUntil([&] { return b->list()->isVisible(); }));
    EXPECT_FALSE(b->emptyText()->isVisible());
}

TEST_F(MediaLibraryBrowserTest, PagesShowLoadingUntilTheirQueryIsAnswered) {
    MediaLibraryBrowser* b = readyBrowser();
    b->openArtist("Led Zeppelin");
    auto* albums = topPage<ArtistAlbums>();
    ASSERT_NE(albums, nullptr);
    EXPECT_EQ(albums->title(), "Led Zeppelin albums");
    // Nothing has run the event loop since openArtist(), so the queued answer cannot have arrived
    // and the page must still be loading.
    EXPECT_TRUE(albums->loadingText()->isVisible());
    EXPECT_EQ(albums->loadingText()->text(), "Loading...");
    ASSERT_TRUE(spinUntil([&] { return albums->list()->rowCount() == 1; }));
    EXPECT_FALSE(albums->loadingText()->isVisible());
    EXPECT_EQ(titles(albums->list()), QStringList{"IV"});
}

TEST_F(MediaLibraryBrowserTest, ATapChoosesOneSongAndClosesEveryPage) {
    AlbumTracks* songs = openSongs();
    EXPECT_EQ(songs->title(), "IV tracks");
    tap(rowAt(songs->list(), 2));
    // The closed pages have to be really gone before the top page is looked up.
    widget_events::flushDeletes();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(songTitles(results[0]), QStringList{"Song 3"});
    EXPECT_EQ(results[0][0].value("_uri"), "file:///m/3.flac");
    EXPECT_EQ(topPage<WindowPage>(), nullptr);
}

TEST_F(MediaLibraryBrowserTest, PlusHandsBackTheSongsInTheOrderTheyWereSelected) {
    AlbumTracks* songs = openSongs();
    EXPECT_FALSE(songs->addButton()->isVisible());
    // The first long press starts the selection, after which taps add to it. Rows 2, 0 and 1 must
    // come back as Song 3, Song 1, Song 2, not in list order.
    longPress(rowAt(songs->list(), 2));
    tap(rowAt(songs->list(), 0));
    longPress(rowAt(songs->list(), 1));  // a long press toggles too while selecting
    EXPECT_EQ(rowAt(songs->list(), 3)->mark(), JamListRow::Mark::unchecked);
    EXPECT_TRUE(rowAt(songs->list(), 2)->isSelected());
    ASSERT_TRUE(songs->addButton()->isVisible());
    songs->addButton()->click();
    widget_events::flushDeletes();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(songTitles(results[0]), (QStringList{"Song 3", "Song 1", "Song 2"}));
}

TEST_F(MediaLibraryBrowserTest, DeselectingTheLastSongEndsTheSelection) {
    AlbumTracks* songs = openSongs();
    longPress(rowAt(songs->list(), 1));
    // While selecting, a tap toggles its row and chooses nothing, so this empties the selection
    // and results stays empty.
    tap(rowAt(songs->list(), 1));
    EXPECT_FALSE(songs->selectionMode());
    EXPECT_FALSE(songs->addButton()->isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rowAt(songs->list(), i)->mark(), JamListRow::Mark::none) << i;
    EXPECT_TRUE(results.empty());
}

TEST_F(MediaLibraryBrowserTest, BackClearsASelectionThenStepsBackWithoutAResult) {
    AlbumTracks* songs = openSongs();
    longPress(rowAt(songs->list(), 0));
    songs->back();
    EXPECT_EQ(topPage<WindowPage>(), songs) << "back in selection mode stays";
    EXPECT_FALSE(songs->selectionMode());

    songs->back();
    widget_events::flushDeletes();
    // Asked for as the base type and then cast, so the check is about whichever page is on top.
    auto* albums = topPage<WindowPage>();
    ASSERT_NE(qobject_cast<ArtistAlbums*>(albums), nullptr);
    albums->back();
    widget_events::flushDeletes();
    auto* browser = topPage<WindowPage>();
    ASSERT_NE(qobject_cast<MediaLibraryBrowser*>(browser), nullptr);
    EXPECT_TRUE(results.empty());
}
