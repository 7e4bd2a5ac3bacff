/*
 * Tests the tracks page from its rows, menus and dialogs down to the files it stores. The fixture
 * builds one page on request, records its selection reports and offers helpers that pick menu
 * entries, answer dialogs and start a setlist. Tests usually fill the library before the page is
 * created, act on rows by zero-based index, then compare the shown names with the stored tracks.
 * Animations and delays run on a simulated clock, while media scans and file writes are waited for
 * separately.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

#include "UI/pages/jamTracks/AlbumTracks.h"
#include "UI/pages/jamTracks/ArtistAlbums.h"
#include "UI/pages/jamTracks/AudioEditor.h"
#include "UI/pages/jamTracks/JamTracksWorld.h"
#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/popups/InputDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/FloatingActionBubble.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/SearchTextField.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/media_library/MediaCatalog.h"
#include "support/FakeFileDialogs.h"

namespace {

class TracksPageTest : public JamTracksWorld {
public:
    // The arguments count only on the first call, which constructs the page; later calls return
    // that page and ignore them. A test that wants a picker must therefore ask for it first.
    TracksPage& page(bool picker = false, TracksPage::TrackChosen chosen = {}) {
        if (!_page) {
            _page = new TracksPage(
                picker, std::move(chosen),
                [this](bool on, const QList<int>& sel) { reports.emplace_back(on, sel); },
                window.get());
            _page->resize(window->size());
            window->show();
        }
        return *_page;
    }
    // This helper and the two below use _page directly, so page() must have been called before
    // them.
    JamListRow* row(int i) { return _page->rowOf(i); }
    QStringList shownNames() { return titles(_page->list()); }
    // Triggers the first entry with exactly this text, then closes the menu so that it does not
    // stay open over later steps. A missing entry fails the test by name.
    void chooseMenu(int rowIndex, const QString& text) {
        QMenu* menu = _page->showTrackMenu(rowIndex);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                a->trigger();
                menu->close();
                return;
            }
        FAIL() << "no entry " << text.toStdString();
    }
    // The player plays the first track of a setlist holding the tracks of these uuids.
    void playSetlistOf(const QStringList& uuids) {
        // The uuids must belong to library tracks. The setlist is also stored in the library, so a
        // deletion can be checked against both the saved lists and the player.
        auto setlist = std::make_shared<Setlist>("Gig");
        for (const QString& u : uuids) setlist->addTrack(TrackData::instance().findByUuid(u));
        TrackData::instance().setlists.push_back(setlist);
        TrackData::instance().saveSetlists();
        SetlistPlayerState& sp = SetlistPlayerState::instance();
        sp.setlist = setlist;
        sp.openTrack(0);
        world.clock.runDue();
        ASSERT_EQ(sp.state, PlayerState::play);
    }
    // Presses the named button of the top dialog, then lets the consequences finish: due timers
    // first, then pending file writes, then queued events. Without these waits a test could read a
    // file before the deletion has reached it.
    void confirm(const QString& button) {
        AppDialog* d = topDialog();
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->button(button), nullptr);
        d->button(button)->click();
        world.clock.runDue();
        FileRewriter::waitAllIdle();
        QCoreApplication::processEvents();
    }
    // Looks for a label whose whole text matches, so a message with additional words does not
    // count.
    static bool says(AppDialog* d, const QString& text) {
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->text() == text) return true;
        return false;
    }
    // A null uri leaves the "_uri" key out altogether, which differs from storing an empty string
    // under it. That is how a test describes a song whose location is unknown.
    static MediaRecord song(const QString& title, const QString& artist, const QString& uri) {
        MediaRecord r{{"title", title}, {"artist", artist}};
        if (!uri.isNull()) r.insert("_uri", uri);
        return r;
    }

    // The window is the page's parent and deletes it, so the fixture keeps a plain pointer.
    TracksPage* _page = nullptr;
    std::vector<std::pair<bool, QList<int>>> reports;
};

}  // namespace

TEST_F(TracksPageTest, AnEmptyLibraryShowsNoTracksUntilTheFirstIsAdded) {
    TracksPage& p = page();
    EXPECT_TRUE(p.emptyText()->isVisible());
    EXPECT_EQ(p.emptyText()->text(), "No Tracks");
    EXPECT_FALSE(p.searchField()->isVisible());
    EXPECT_TRUE(p.actionButton()->isVisible());

    p.addSongs({song("First", "Band", "file:///m/first.wav")});
    EXPECT_FALSE(p.emptyText()->isVisible());
    EXPECT_TRUE(p.searchField()->isVisible());
    EXPECT_EQ(shownNames(), QStringList{"Band - First"});
}

TEST_F(TracksPageTest, SongsOfTheMediaLibraryBecomeTracksNamedByArtistAndTitle) {
    TracksPage& p = page();
    // The artist "<unknown>" is treated as no artist, so the track is named by its title alone
    // instead of "<unknown> - Alone".
    p.addSongs({song("Alone", "<unknown>", "file:///m/a.wav"),
                song("Song", "Art", "file:///m/b.wav"), song("Lost", "Band", QString())});
    EXPECT_EQ(storedTracks(), (std::vector<std::pair<QString, QString>>{
                                  {"Alone", "file:///m/a.wav"},
                                  {"Art - Song", "file:///m/b.wav"},
                                  {"Band - Lost", ""},  // no "_uri": an empty path
                              }));
    // Each with a fresh uuid.
    const auto& t = TrackData::instance().tracks;
    EXPECT_NE(t[0]->uuid, t[1]->uuid);
    EXPECT_FALSE(t[2]->uuid.isEmpty());
    // Nothing chosen (back out of the browser) adds nothing.
    p.addSongs({});
    EXPECT_EQ(TrackData::instance().tracks.size(), 3u);
}

TEST_F(TracksPageTest, AddingThroughArtistAlbumAndASelectionStoresTheSelectionOrder) {
    // A compilation under its album artist: one song without an artist tag.
    ASSERT_TRUE(
        music::writeAll(musicDir.path(), {{"mix/01 solo.wav", "Solo", "", "Mix", 1, "Art"},
                                          {"mix/02 song.wav", "Song", "Art", "Mix", 2, "Art"},
                                          {"other/x.wav", "Elsewhere", "Zed", "Far", 1}}));
    // One existing track shows that additions go to the end of the library instead of replacing
    // it.
    library(1);
    TracksPage& p = page();
    p.searchField()->setText("track");

    // The action button opens its bubbles; "Media Library" opens the browser.
    FloatingActionBubble* fab = p.actionButton();
    fab->mainButton()->click();
    world.clock.advance(TracksPage::menuAnimationMs + 20);
    EXPECT_DOUBLE_EQ(fab->progress(), 1.0);
    // With this fixture's settings the media library is the first bubble. When the online sources
    // are switched on, two entries come before it and its index becomes 2.
    ASSERT_EQ(fab->entry(0)->text(), "Media Library");
    fab->entry(0)->click();
    world.clock.advance(TracksPage::menuAnimationMs + 20);
    EXPECT_DOUBLE_EQ(fab->progress(), 0.0) << "a bubble closes the menu first";

    auto* browser = topPage<MediaLibraryBrowser>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(spinUntil([&] { return browser->isReady(); }));
    // "Solo" has no artist tag but has the album artist "Art", so it is filed under that name and
    // creates no artist of its own.
    EXPECT_EQ(browser->shownArtists(), (QStringList{"Art", "Zed"}));
    tap(rowAt(browser->list(), 0));

    auto* albums = topPage<ArtistAlbums>();
    ASSERT_NE(albums, nullptr);
    EXPECT_EQ(albums->title(), "Art albums");
    ASSERT_TRUE(spinUntil([&] { return albums->list()->rowCount() == 1; }));
    tap(rowAt(albums->list(), 0));

    auto* songs = topPage<AlbumTracks>();
    ASSERT_NE(songs, nullptr);
    EXPECT_EQ(songs->title(), "Mix tracks");
    ASSERT_TRUE(spinUntil([&] { return songs->list()->rowCount() == 2; }));
    EXPECT_EQ(titles(songs->list()), (QStringList{"Solo", "Song"}));
    // Row 1 is selected before row 0. The stored order below follows these presses, "Song" then
    // "Solo", although the album lists them the other way round.
    longPress(rowAt(songs->list(), 1));
    tap(rowAt(songs->list(), 0));
    ASSERT_TRUE(songs->addButton()->isVisible());
    songs->addButton()->click();
    widget_events::flushDeletes();

    EXPECT_EQ(topPage<WindowPage>(), nullptr) << "every browser page closed";
    const QString dir = musicDir.path();
    // The stored paths are fully encoded file URLs, so the space in "02 song.wav" appears as %20.
    // Comparing with the plain path would fail.
    EXPECT_EQ(
        storedTracks(),
        (std::vector<std::pair<QString, QString>>{
            {"Track 1", "/music/1.wav"},
            {"Art - Song",
             QUrl::fromLocalFile(dir + "/mix/02 song.wav").toString(QUrl::FullyEncoded)},
            {"Solo", QUrl::fromLocalFile(dir + "/mix/01 solo.wav").toString(QUrl::FullyEncoded)},
        }));
    // Adding cleared the search, so the new tracks are listed.
    EXPECT_EQ(p.searchField()->text(), "");
    EXPECT_EQ(shownNames(), (QStringList{"Track 1", "Art - Song", "Solo"}));
}

TEST_F(TracksPageTest, AddingScrollsToTheNewTracksAfter300ms) {
    // Forty tracks make the list taller than the window, which leaves something to scroll.
    library(40);
    TracksPage& p = page();
    QScrollBar* bar = p.list()->verticalScrollBar();
    p.addSongs({song("New", "Band", "file:///m/new.wav")});
    QCoreApplication::processEvents();
    // A maximum of zero would make the final comparison pass without any scrolling.
    ASSERT_GT(bar->maximum(), 0);
    // Stops one millisecond short of the delay to prove that the list has not moved yet. The next
    // advance adds that millisecond, the length of the animation and a 20 ms margin.
    world.clock.advance(TracksPage::scrollDelayMs - 1);
    EXPECT_EQ(bar->value(), 0);
    world.clock.advance(1 + TracksPage::scrollAnimationMs + 20);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The forty old tracks take indices 0 to 39, so index 40 is the new one.
    EXPECT_TRUE(row(40)->isVisible());
}

TEST_F(TracksPageTest, TheFilterHidesRowsWithoutChangingTheOthersIndices) {
    library(3);
    TrackData::instance().tracks[1]->name = "Blues in E";
    TracksPage& p = page();
    // The filter is kept in lower case and matched without regard to case, so "BLUES" finds "Blues
    // in E".
    p.searchField()->setText("BLUES");
    EXPECT_EQ(p.filter(), "blues");
    EXPECT_EQ(shownNames(), QStringList{"Blues in E"});
    EXPECT_FALSE(row(0)->isVisible());
    // The shown row still stands for its own track.
    tap(row(1));
    auto* editor = topPage<AudioEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->track()->name, "Blues in E");
    editor->closePage();

    p.searchField()->setText("nothing like it");
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_FALSE(p.emptyText()->isVisible()) << "no \"No Tracks\" for a filter";
}

TEST_F(TracksPageTest, DeletingTheSelectionRemovesExactlyThoseTracksAndTheirSetlistItems) {
    library(6);
    auto setlist = std::make_shared<Setlist>("Gig");
    // The setlist holds tracks 2, 3 and 5. Deleting 2 and 5 must leave "u-3" alone in the saved
    // list.
    for (int i : {2, 3, 5})
        setlist->addTrack(TrackData::instance().findByUuid(QString("u-%1").arg(i)));
    TrackData::instance().setlists.push_back(setlist);
    TrackData::instance().saveSetlists();
    TracksPage& p = page();

    longPress(row(4));  // track 5
    tap(row(1));        // track 2
    EXPECT_TRUE(p.multiselectMode());
    // The selection holds zero-based indices in the order they were pressed, so track 5 then track
    // 2 gives 4, 1. A deletion must not let the indices shift under it: with index 1 removed
    // first, index 4 would mean track 6.
    EXPECT_EQ(p.selection(), (QList<int>{4, 1}));
    EXPECT_EQ(reports.back(), std::make_pair(true, QList<int>{4, 1}));
    EXPECT_TRUE(row(4)->isSelected());
    EXPECT_EQ(row(4)->mark(), JamListRow::Mark::checked);
    EXPECT_EQ(row(0)->mark(), JamListRow::Mark::unchecked);
    EXPECT_FALSE(row(0)->trailing()->isVisible()) << "no menu while selecting";

    // The action button deletes the selection, after asking.
    p.actionButton()->mainButton()->click();
    AppDialog* d = topDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "Confirm");
    EXPECT_TRUE(says(d, "Are you sure you want to delete 2 items?"));
    ASSERT_EQ(d->buttons().size(), 2);
    EXPECT_EQ(d->buttons()[0]->text(), "Cancel");
    EXPECT_EQ(d->buttons()[1]->text(), "Delete");
    EXPECT_TRUE(d->buttons()[1]->styleSheet().contains(
        AppDialog::buttonInk(AppColors::red).name(QColor::HexArgb)));
    confirm("Delete");

    EXPECT_EQ(storedTracks(), (std::vector<std::pair<QString, QString>>{
                                  {"Track 1", "/music/1.wav"},
                                  {"Track 3", "/music/3.wav"},
                                  {"Track 4", "/music/4.wav"},
                                  {"Track 6", "/music/6.wav"},
                              }));
    // Read from the file and not from memory, so this also proves that the shortened setlist was
    // saved.
    const Json lists = fileJson("setlists.json");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]["tracks"], Json::array({"u-3"}));
    EXPECT_FALSE(p.multiselectMode());
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_EQ(shownNames(), (QStringList{"Track 1", "Track 3", "Track 4", "Track 6"}));
}

TEST_F(TracksPageTest, CancellingADeletionKeepsTracksAndSelection) {
    library(3);
    TracksPage& p = page();
    longPress(row(0));
    // Opens the same kind of confirmation without going through the action button. Cancelling must
    // leave index 0 selected so that the user can go on from there.
    p.deleteSelected();
    confirm("Cancel");
    EXPECT_EQ(TrackData::instance().tracks.size(), 3u);
    EXPECT_EQ(p.selection(), QList<int>{0});
}

TEST_F(TracksPageTest, DeletingATrackOfThePlayingSetlistClearsThePlayerOnly) {
    library(3);
    // The player holds a setlist with track 2 alone, so deleting track 1 must not disturb it.
    playSetlistOf({"u-2"});
    TracksPage& p = page();
    SetlistPlayerState& sp = SetlistPlayerState::instance();

    chooseMenu(0, "Delete");
    AppDialog* d = topDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(says(d, "Are you sure you want to delete Track 1?"));
    confirm("Delete");
    EXPECT_EQ(sp.state, PlayerState::play) << "track 1 is not in the playing setlist";
    EXPECT_EQ(shownNames(), (QStringList{"Track 2", "Track 3"}));

    // Track 1 is gone, so row 0 now stands for track 2, the one being played. This deletion must
    // empty the player as well as shorten the library.
    chooseMenu(0, "Delete");
    confirm("Delete");
    EXPECT_EQ(sp.state, PlayerState::idle);
    EXPECT_EQ(sp.setlist, nullptr);
    EXPECT_EQ(storedTracks().size(), 1u);
}

TEST_F(TracksPageTest, SelectionEndsWithItsLastTrackOrWithBack) {
    library(3);
    TracksPage& p = page();
    // Asks the page whether back may leave it. The optional stays empty if no answer has arrived
    // by the time maybePop returns, so a missing answer is not mistaken for a refusal.
    auto mayLeave = [&] {
        std::optional<bool> answer;
        NestedWillPopScope::maybePop(&p, [&](bool leave) { answer = leave; });
        return answer;
    };
    EXPECT_EQ(mayLeave(), true) << "outside multiselect back leaves";

    longPress(row(2));
    // A long press on a selected row takes it out of the selection, and an empty selection ends
    // multiselect. The final report therefore carries false and an empty list.
    longPress(row(2));  // the only selected track
    EXPECT_FALSE(p.multiselectMode());
    EXPECT_FALSE(reports.back().first);
    EXPECT_TRUE(reports.back().second.isEmpty());
    EXPECT_EQ(row(2)->mark(), JamListRow::Mark::none);

    longPress(row(0));
    tap(row(1));
    EXPECT_EQ(mayLeave(), false) << "back clears the selection instead of leaving";
    EXPECT_FALSE(p.multiselectMode());
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_FALSE(row(0)->isSelected());
}

TEST_F(TracksPageTest, RenameRefusesAnEmptyNameAndAcceptsATakenOne) {
    library(2);
    page();
    chooseMenu(0, "Rename");
    // The cast yields null for any other kind of dialog, so the field is not touched unless this
    // really is the input dialog.
    auto* dialog = qobject_cast<InputDialog*>(topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Rename");
    EXPECT_EQ(dialog->fieldLabel()->text(), "Enter track name:");
    EXPECT_EQ(dialog->field()->text(), "Track 1");
    EXPECT_EQ(dialog->confirmButton()->text(), "Rename");

    dialog->field()->setText("");
    // The refusal keeps the dialog open with its error text, which lets the same dialog take the
    // second attempt below.
    dialog->confirmButton()->click();
    EXPECT_EQ(dialog->errorText(), "Please enter name");
    EXPECT_EQ(TrackData::instance().tracks[0]->name, "Track 1");

    dialog->field()->setText("Track 2");
    dialog->confirmButton()->click();
    world.clock.runDue();
    EXPECT_EQ(storedTracks()[0].first, "Track 2");
    // Two tracks may share a name because setlists refer to tracks by uuid, not by name.
    EXPECT_EQ(shownNames(), (QStringList{"Track 2", "Track 2"}));
}

TEST_F(TracksPageTest, TheMenusAndBubblesHoldTheirEntries) {
    library(1);
    TracksPage& p = page();
    QMenu* menu = p.showTrackMenu(0);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Edit", "Rename", "Delete"}));
    EXPECT_EQ(menu->actionGeometry(menu->actions().front()).height(), 48);
    menu->close();

    FloatingActionBubble* fab = p.actionButton();
    EXPECT_EQ(fab->entry(0)->text(), "Media Library");
    EXPECT_EQ(fab->entry(1)->text(), "File Browser");
    // A null entry after the second bubble shows that the online entries are absent here.
    EXPECT_EQ(fab->entry(2), nullptr);
}

// Songs kept outside the Music folder come in through the file dialog, named from their
// tags as the media library names its songs; what cannot be a song is refused, in words.
TEST_F(TracksPageTest, TheFileBrowserAddsTheChosenSongsNamedByTheirTags) {
    // The folder name has spaces and accented letters, so the path must survive conversion to a
    // URL and back. The temporary folder is removed when the test ends.
    QTemporaryDir elsewhere;
    const QString folder = elsewhere.path() + "/Live Sets/Café Ölberg";
    ASSERT_TRUE(music::writeAll(
        folder, {{"01 Opener.mp3", "Opener", "Band", "Live"}, {"untagged jam.wav", "", "", ""}}));
    {
        // The inner scope closes these files, which flushes their contents to disk before the page
        // reads them.
        QFile empty(folder + "/empty.mp3");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        QFile liar(folder + "/liar.mp3");
        ASSERT_TRUE(liar.open(QIODevice::WriteOnly));
        liar.write("not a song\n");
        QFile broken(folder + "/broken.wav");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // The length is given because the literal contains zero bytes, at which a plain string
        // conversion would stop. The 16 bytes end right after the "fmt " tag, so the header is cut
        // off before its format data.
        broken.write(QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    }
    library(1);
    TracksPage& p = page();
    FakeFileDialogs dialogs;
    // The reply is set before the bubble is clicked. The good songs stand first and last, with the
    // three bad files between them, so a refusal must not stop the rest from being added.
    dialogs.chooseReply = FilePickerPlatform::PathsReply::success(
        QStringList{folder + "/01 Opener.mp3", folder + "/empty.mp3", folder + "/liar.mp3",
                    folder + "/broken.wav", folder + "/untagged jam.wav"});
    FloatingActionBubble* fab = p.actionButton();
    fab->mainButton()->click();
    world.clock.advance(TracksPage::menuAnimationMs + 20);
    fab->entry(1)->click();
    world.clock.advance(TracksPage::menuAnimationMs + 20);
    EXPECT_DOUBLE_EQ(fab->progress(), 0.0);
    ASSERT_EQ(dialogs.chooseFilters.size(), 1u);
    EXPECT_TRUE(dialogs.chooseFilters[0].value(0).contains("*.mp3"));

    const auto stored = storedTracks();
    // One track was there before and two of the five chosen files are accepted, which makes three.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].first, "Band - Opener");
    EXPECT_EQ(stored[2].first, "untagged jam") << "no tags: the file's name, as the library does";
    EXPECT_EQ(QUrl(stored[1].second).toLocalFile(), folder + "/01 Opener.mp3");
    // The stored path has the same form as the media library's own song addresses, so a song gets
    // the same path by either route.
    EXPECT_EQ(stored[1].second, MediaCatalog::songUri(folder + "/01 Opener.mp3"));
    ASSERT_TRUE(SnackBar::current(&p));
    EXPECT_EQ(SnackBar::current(&p)->text(),
              "Not a song that can be played: empty.mp3 (the file is empty), liar.mp3 (it is "
              "not an audio file), broken.wav (it is a damaged WAV file)");

    // Choosing nothing adds nothing; a dialog that cannot open says why.
    dialogs.chooseReply = FilePickerPlatform::PathsReply::success(std::nullopt);
    p.openFileBrowser();
    EXPECT_EQ(TrackData::instance().tracks.size(), 3u);
    dialogs.chooseReply = FilePickerPlatform::PathsReply::platformError("no display");
    p.openFileBrowser();
    EXPECT_EQ(SnackBar::current(&p)->text(), "Could not open the file dialog: no display");
    EXPECT_EQ(TrackData::instance().tracks.size(), 3u);
}

TEST_F(TracksPageTest, TheTrackMenuOpensInsideTheWindow) {
    library(1);
    TracksPage& p = page();
    // Lets the layout settle first, because the menu is placed relative to the row's button.
    QApplication::processEvents();
    QMenu* menu = p.showTrackMenu(0);
    ASSERT_NE(menu, nullptr);
    // The menu is a top-level widget with its geometry in screen coordinates, so the window's
    // rectangle is mapped to the screen before the two are compared.
    const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
    EXPECT_TRUE(inWindow.contains(menu->geometry()))
        << "the three-dot button sits at the right edge; the menu opens leftwards of it";
    menu->close();
}

TEST_F(TracksPageTest, EditingStopsThePlayerAndClosingTheEditorSavesTheLibrary) {
    library(2);
    playSetlistOf({"u-1", "u-2"});
    page();
    chooseMenu(1, "Edit");
    // Runs the work that is due after the menu choice before the player and the editor are looked
    // at.
    world.clock.runDue();
    EXPECT_EQ(SetlistPlayerState::instance().state, PlayerState::idle);
    auto* editor = topPage<AudioEditor>();
    ASSERT_NE(editor, nullptr);
    // Compares the shared pointers and not the contents. An editor working on a copy would leave
    // the library unchanged when it saved.
    EXPECT_EQ(editor->track(), TrackData::instance().tracks[1]) << "the library's own track";

    // The editor changes the track in memory; its closing writes it.
    FileRewriter::waitAllIdle();
    editor->track()->speed = 0.75;
    editor->closePage();
    const Json stored = fileJson("tracks.json");
    // Index 1 is the edited track, so the speed of 0.75 set in memory must appear in the second
    // stored entry.
    EXPECT_DOUBLE_EQ(stored[1]["speed"].get<double>(), 0.75);
}

TEST_F(TracksPageTest, APickerHandsBackTheTappedTrackAndHasNoMenus) {
    library(2);
    JamTrackPtr picked;
    // This is the first call to page(), so the picker flag and the callback take effect.
    TracksPage& p = page(true, [&](const JamTrackPtr& t) { picked = t; });
    EXPECT_EQ(p.actionButton(), nullptr);
    EXPECT_EQ(row(0)->trailing(), nullptr);
    tap(row(1));
    EXPECT_EQ(picked, TrackData::instance().tracks[1]);
    // No page is open after the tap, where the normal mode would have opened the editor.
    EXPECT_EQ(topPage<WindowPage>(), nullptr);
    // A long press selects there too.
    longPress(row(0));
    // The tap on row 1 chose a track without selecting it, so the report holds index 0 alone.
    EXPECT_EQ(reports.back(), std::make_pair(true, QList<int>{0}));
}
