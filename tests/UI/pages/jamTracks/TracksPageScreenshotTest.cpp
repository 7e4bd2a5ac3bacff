/*
 * Saves pictures of the tracks page and the three media library pages at several window sizes. It
 * writes tagged songs to disk for the browser and fills the track list in memory, then walks one
 * page through its plain, open-menu and selecting states before descending from artists to albums
 * to songs. Each round undoes its own state, since the same page and window serve the next size.
 */
#include <QDir>

#include "UI/ScreenshotTheme.h"
#include "UI/pages/jamTracks/AlbumTracks.h"
#include "UI/pages/jamTracks/ArtistAlbums.h"
#include "UI/pages/jamTracks/JamTracksWorld.h"
#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/theme/AppTheme.h"

namespace {

class TracksPageScreens : public JamTracksWorld {};

// Pictures of the tracks page and the media library pages, for a person to look at:
// written only when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(TracksPageScreens, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;

    // The five songs have to be on disk before the browser opens. The last one has no artist or
    // album, so the pictures cover untagged music too.
    ASSERT_TRUE(music::writeAll(
        musicDir.path(), {{"a/1.wav", "Stairway to Heaven", "Led Zeppelin", "IV", 4},
                          {"a/2.wav", "Black Dog", "Led Zeppelin", "IV", 1},
                          {"a/3.wav", "Rock and Roll", "Led Zeppelin", "IV", 2},
                          {"b/1.wav", "Smoke on the Water", "Deep Purple", "Machine Head", 5},
                          {"c/1.wav", "Practice loop in A minor", "", "", 0}}));
    TrackData& d = TrackData::instance();
    const char* names[] = {"Led Zeppelin - Black Dog",
                           "Deep Purple - Smoke on the Water",
                           "Blues shuffle in E (slow, 70 bpm) with a very long name to see the end",
                           "Practice loop in A minor",
                           "Pink Floyd - Comfortably Numb",
                           "AC/DC - Back in Black"};
    for (const char* n : names)
        d.tracks.push_back(std::make_shared<JamTrack>(n, "/music/x.wav", d._generateUuid()));

    auto* page = new TracksPage(false, {}, {}, window.get());
    window->show();
    // Pending events are processed first so that layout and painting catch up with the latest
    // resize or click. A failed save returns from this lambda alone, and the loop goes on to the
    // next picture.
    auto shot = [&](const QString& name) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->grab().save(QDir(dir).filePath(name + ".png")));
    };
    for (QSize size : {QSize(420, 760), QSize(1280, 800), QSize(360, 640), QSize(900, 700)}) {
        const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
        window->resize(size);
        page->resize(size);
        shot("tracks-" + tag);
        page->actionButton()->mainButton()->click();
        world.clock.advance(TracksPage::menuAnimationMs + 20);
        shot("tracks-bubbles-" + tag);
        page->actionButton()->mainButton()->click();
        world.clock.advance(TracksPage::menuAnimationMs + 20);
        // The long press starts a selection with the third row and the tap adds the first, so the
        // picture shows two selected rows among unselected ones.
        page->longPressTrack(2);
        page->tapTrack(0);
        shot("tracks-selected-" + tag);
        page->deselectAll();
    }

    for (QSize size : {QSize(420, 760), QSize(1280, 800), QSize(480, 800)}) {
        const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
        window->resize(size);
        page->resize(size);
        page->openMediaLibrary();
        auto* browser = topPage<MediaLibraryBrowser>();
        // The browser fills in the background, so the test waits for it in real time instead of
        // advancing the simulated clock.
        ASSERT_TRUE(spinUntil([&] { return browser->isReady(); }));
        shot("media-artists-" + tag);
        browser->openArtist("Led Zeppelin");
        auto* albums = topPage<ArtistAlbums>();
        ASSERT_TRUE(spinUntil([&] { return albums->list()->rowCount() > 0; }));
        shot("media-albums-" + tag);
        tap(rowAt(albums->list(), 0));
        auto* songs = topPage<AlbumTracks>();
        // Three of the written songs share the album "IV", so three rows mean that the list is
        // complete.
        ASSERT_TRUE(spinUntil([&] { return songs->list()->rowCount() == 3; }));
        shot("media-songs-" + tag);
        songs->longPressSong(2);
        songs->tapSong(0);
        shot("media-songs-selected-" + tag);
        // The pages close from the top down, and the pending deletions run before the next round,
        // so topPage() there finds the newly opened pages.
        songs->closePage();
        albums->closePage();
        browser->closePage();
        widget_events::flushDeletes();
    }
}

}  // namespace
