/*
 * Exercises the page that lists all tracks and the user's setlists: what it shows, what a tap
 * reports, and how setlists are created, renamed, deleted and dragged into order. The page is
 * built on its first use, so a test prepares the library and then asks for it. Taps come back
 * through two callbacks that the fixture records, one for setlists and one for the all-tracks row.
 * Changes are checked in the track data and mostly in the stored names too, which are read after
 * pending writes are flushed.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolButton>

#include "UI/ScreenshotTheme.h"
#include "UI/pages/jamTracks/JamTracksShellWorld.h"
#include "UI/pages/jamTracks/RoundActionButton.h"
#include "UI/pages/jamTracks/Setlists.h"
#include "UI/theme/AppColors.h"

namespace {

class SetlistsTest : public JamTracksTest {
protected:
    Setlists& page() {
        // Built on the first call and kept, so what a test adds before that is there from the
        // start. Data changed directly afterwards may need rebuild().
        if (!_page) {
            _page = std::make_unique<Setlists>([this](const SetlistPtr& s) { chosen.push_back(s); },
                                               [this] { ++allTracksChosen; });
            _page->resize(400, 600);
            _page->show();
        }
        return *_page;
    }
    QList<JamListRow*> rows() { return page().list()->rows(); }

    std::vector<SetlistPtr> chosen;
    int allTracksChosen = 0;

private:
    std::unique_ptr<Setlists> _page;
};

}  // namespace

TEST_F(SetlistsTest, AnEmptyLibraryWithoutSetlistsAsksForTracks) {
    page();
    EXPECT_TRUE(page().emptyText()->isVisible());
    EXPECT_EQ(page().emptyText()->text(), "Add some tracks first!");
    EXPECT_FALSE(page().allTracksRow()->isVisible());
    EXPECT_FALSE(page().addButton()->isVisible());
}

// Without its track file (gone, on a disk not mounted) the setlists are still the
// user's: they show, with what they miss, rather than "Add some tracks first!".
TEST_F(SetlistsTest, SetlistsWhoseSongsAreAllMissingStillShow) {
    // No tracks are added, so the library is as empty as in the test above; a setlist alone is
    // enough to hide the empty text.
    SetlistPtr gig = addSetlist("Gig");
    gig->missingFirst = {"gone-1", "gone-2"};
    page();
    EXPECT_FALSE(page().emptyText()->isVisible());
    EXPECT_TRUE(page().allTracksRow()->isVisible());
    EXPECT_EQ(page().allTracksRow()->subtitleLabel()->text(), "0 tracks");
    ASSERT_EQ(rows().size(), 1);
    // Missing songs are not part of the track count but stand beside it.
    EXPECT_EQ(rows()[0]->subtitleLabel()->text(), "0 tracks (2 missing)");
}

TEST_F(SetlistsTest, ListsAllTracksThenTheSetlistsAndOpensWhatIsTapped) {
    addTracks(3);
    addSetlist("Gig", {0, 2});
    addSetlist("Practice");
    EXPECT_FALSE(page().emptyText()->isVisible());
    EXPECT_EQ(page().allTracksRow()->title(), "All Tracks");
    EXPECT_EQ(page().allTracksRow()->subtitleLabel()->text(), "3 tracks");
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->title(), "Gig");
    EXPECT_EQ(rows()[0]->subtitleLabel()->text(), "2 tracks");
    EXPECT_EQ(rows()[1]->subtitleLabel()->text(), "0 tracks");
    EXPECT_NE(rows()[0]->handle(), nullptr);

    tap(rows()[1]);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], data().setlists[1]);
    // The all-tracks row has its own callback, so the list of chosen setlists must not grow.
    tap(page().allTracksRow());
    EXPECT_EQ(allTracksChosen, 1);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(SetlistsTest, ASetlistSaysHowManyOfItsSongsAreMissing) {
    addTracks(1);
    SetlistPtr gig = addSetlist("Gig", {0});
    // One song is missing at the front and one after the first item; the subtitle adds up both
    // places to 2.
    gig->missingFirst = {"gone-1"};
    gig->items[0].missingAfter = {"gone-2"};
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->subtitleLabel()->text(), "1 track (2 missing)");
}

TEST_F(SetlistsTest, CreatingRefusesTakenAndEmptyNamesAndStoresANewOne) {
    addTracks(1);
    addSetlist("Gig");
    page().addButton()->click();
    auto* dialog = lastDialog<InputDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "New Setlist");
    EXPECT_EQ(dialog->fieldLabel()->text(), "Create new setlist");
    EXPECT_EQ(dialog->field()->text(), "New Setlist");
    EXPECT_EQ(dialog->confirmButton()->text(), "Create");

    // enter() gives back the error shown, or an empty string once the name is accepted. A refused
    // name leaves the dialog open, so the tries follow each other without pressing the button
    // again.
    EXPECT_EQ(enter("Gig"), "A setlist with this name already exists");
    EXPECT_EQ(enter(""), "Please enter name");
    EXPECT_EQ(setlistNames(), QStringList{"Gig"});
    EXPECT_EQ(enter("Blues"), "");
    EXPECT_EQ(setlistNames(), (QStringList{"Gig", "Blues"}));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[1]->title(), "Blues");
    flushWrites();
    EXPECT_EQ(storedSetlistNames(), (QStringList{"Gig", "Blues"}));
}

TEST_F(SetlistsTest, RenamingRefusesATakenNameEvenItsOwn) {
    addTracks(1);
    const SetlistPtr gig = addSetlist("Gig");
    addSetlist("Blues");
    page().renameSetlist(gig);
    auto* dialog = lastDialog<InputDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Rename");
    EXPECT_EQ(dialog->fieldLabel()->text(), "Enter setlist name:");
    EXPECT_EQ(dialog->field()->text(), "Gig");
    EXPECT_EQ(dialog->confirmButton()->text(), "Rename");
    // The name is compared with those of all setlists, the renamed one included, so confirming the
    // prefilled text is refused as well.
    EXPECT_EQ(enter("Gig"), "Name already taken!");
    EXPECT_EQ(enter("Blues"), "Name already taken!");
    EXPECT_EQ(enter(""), "Please enter name");
    EXPECT_EQ(enter("Friday"), "");
    EXPECT_EQ(gig->name, "Friday");
    EXPECT_EQ(rows()[0]->title(), "Friday");
    flushWrites();
    EXPECT_EQ(storedSetlistNames(), (QStringList{"Friday", "Blues"}));
}

TEST_F(SetlistsTest, DeletingAsksFirstAndLeavesThePlayerPlaying) {
    addTracks(2);
    const SetlistPtr gig = addSetlist("Gig", {0, 1});
    addSetlist("Blues");
    play(gig, 1);
    ASSERT_EQ(player().state, PlayerState::play);

    page().menuActions(Setlists::Delete, gig);
    ASSERT_NE(lastDialog<AppDialog>(), nullptr);
    EXPECT_EQ(lastDialog<AppDialog>()->titleLabel()->text(), "Confirm");
    EXPECT_EQ(dialogMessage(), "Are you sure you want to delete Gig?");
    press("Cancel");
    EXPECT_EQ(setlistNames(), (QStringList{"Gig", "Blues"}));

    page().menuActions(Setlists::Delete, gig);
    press("Delete");
    EXPECT_EQ(setlistNames(), QStringList{"Blues"});
    // The row may go later than the data, so the test waits for the list to catch up.
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0]->title(), "Blues");
    // The setlist leaves the library, but the player shares ownership of it and goes on playing.
    EXPECT_EQ(player().setlist, gig) << "the player keeps its setlist";
    EXPECT_EQ(player().state, PlayerState::play);
}

TEST_F(SetlistsTest, DraggingAHandleMovesTheSetlistAndStoresTheOrder) {
    struct Case {
        const char* name;
        int from;
        // Measured in row heights; negative is upwards.
        double rows;  // how far the handle is dragged
        QStringList expected;
    };
    // A starts at 0 and is dragged two rows down to the gap before D, which is index 3. Once A is
    // taken out, B and C move up and it ends at 2. A drag of 0.2 rows is too short to change the
    // order.
    const Case cases[] = {
        {"first below the third: drop index 3, stored at 2", 0, 2.0, {"B", "C", "A", "D"}},
        {"last to the top", 3, -3.0, {"D", "A", "B", "C"}},
        {"to the end", 1, 2.4, {"A", "C", "D", "B"}},
        {"back where it was", 2, 0.2, {"A", "B", "C", "D"}},
    };
    addTracks(1);
    for (const Case& c : cases) {
        data().setlists.clear();
        for (const char* n : {"A", "B", "C", "D"}) addSetlist(n);
        // The setlists were replaced directly in the data, so the rows are made anew before one is
        // dragged.
        page().rebuild();
        std::vector<std::pair<int, int>> drops;
        // Made for each case and cut right after the drag: the lambda refers to drops, which ends
        // with the loop body, while the page lives on.
        auto conn = QObject::connect(page().list(), &ReorderableRows::reordered,
                                     [&](int from, int to) { drops.emplace_back(from, to); });
        dragHandle(rows()[c.from], c.rows);
        QObject::disconnect(conn);
        EXPECT_EQ(setlistNames(), c.expected) << c.name;
        EXPECT_EQ(rowTitles(page().list()), c.expected) << c.name;
        EXPECT_TRUE(chosen.empty()) << c.name << ": a drag is no tap";
        // The signal carries the gap index, 3, and not the final position, 2; whoever handles it
        // has to allow for the row taken out.
        if (c.from == 0) EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{0, 3}})) << c.name;
        flushWrites();
        EXPECT_EQ(storedSetlistNames(), c.expected) << c.name;
    }
}

TEST_F(SetlistsTest, TheMenuOpensWhereTheFingerWentDownOrAtItsButton) {
    addTracks(1);
    const SetlistPtr gig = addSetlist("Gig");
    JamListRow* row = rows()[0];
    const QPointF at(200, 20);
    longPress(row, at);
    QMenu* menu = page().openMenu();
    ASSERT_NE(menu, nullptr);
    // The press is given in the row's coordinates and the menu is placed on the screen, so both
    // are compared as global positions.
    EXPECT_EQ(page().lastPointerDown(), row->mapToGlobal(at.toPoint()));
    EXPECT_EQ(menu->pos(), row->mapToGlobal(at.toPoint()));
    QStringList entries;
    for (QAction* a : menu->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Rename", "Delete"}));
    EXPECT_TRUE(chosen.empty()) << "a long press is no tap";
    choose(menu, "Rename");
    ASSERT_NE(lastDialog<InputDialog>(), nullptr);
    EXPECT_EQ(lastDialog<InputDialog>()->field()->text(), "Gig");
    // Dismisses the rename dialog without a change before the menu is opened a second time.
    closeDialogs();

    auto* button = qobject_cast<QToolButton*>(row->trailing());
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_NE(page().openMenu(), nullptr);
    // Menu geometry is in global coordinates, so the page's rectangle is moved there too. A menu
    // opening rightwards from the button would stick out of it.
    const QRect inWindow(page().mapToGlobal(QPoint(0, 0)), page().size());
    EXPECT_TRUE(inWindow.contains(page().openMenu()->geometry()))
        << "the button sits at the right edge of a 400 px window; the menu opens leftwards";
    // The menu's top touches the button's lower edge, so it doesn't cover the button.
    EXPECT_EQ(page().openMenu()->geometry().top(),
              button->mapToGlobal(QPoint(0, button->height())).y());
    choose(page().openMenu(), "Delete");
    EXPECT_EQ(dialogMessage(), "Are you sure you want to delete Gig?");
}

// The rows are made before they join the list; under the program's style sheet joining it
// once restyled the labels and left the track counts white like the names.
TEST_F(SetlistsTest, TrackCountsStayGreyUnderTheProgramsTheme) {
    // Has to stand before the first call of page(), so that the rows are made and join the list
    // with the style sheet in force.
    ScopedAppTheme theme;
    addTracks(2);
    addSetlist("Gig", {0});
    for (JamListRow* row : {page().allTracksRow(), rows()[0]}) {
        // WindowText is the role a label draws its text with. The title is checked as well, so a
        // change that turned both labels grey would also fail.
        EXPECT_EQ(row->subtitleLabel()->palette().color(QPalette::WindowText), AppColors::grey);
        EXPECT_EQ(row->titleLabel()->palette().color(QPalette::WindowText), AppColors::white);
    }
}
