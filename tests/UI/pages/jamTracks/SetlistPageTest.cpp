/*
 * Exercises the page of one setlist: playing, reordering, selecting, removing and adding tracks,
 * and the songs the library lacks. The tests act through rows, dialogs or the page's own methods,
 * then compare up to four views of the result: the setlist's items, the row titles, the player's
 * index and the stored uuids. The player must stay on the same track when items move around it,
 * and is cleared when that track is removed. Stored uuids are read after flushWrites, since
 * changes are written later than they are made.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolButton>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/pages/jamTracks/JamTracksShellWorld.h"
#include "UI/pages/jamTracks/RoundActionButton.h"
#include "UI/pages/jamTracks/SelectTrackDialog.h"
#include "UI/pages/jamTracks/SetlistPage.h"
#include "UI/widgets/common/NestedWillPopScope.h"

namespace {

class SetlistPageTest : public JamTracksTest {
protected:
    void SetUp() override {
        // Item i of the setlist is track Ti with uuid ui, so the expectations can be read straight
        // from the indexes.
        addTracks(5);
        gig = addSetlist("Gig", {0, 1, 2, 3, 4});
    }
    SetlistPage& open(const SetlistPtr& s, bool readOnly = false) {
        // A second call replaces the page, so references and row pointers from an earlier open
        // must not be used afterwards.
        _page = std::make_unique<SetlistPage>(s, readOnly);
        _page->resize(400, 600);
        _page->show();
        return *_page;
    }
    SetlistPage& page() { return *_page; }
    QList<JamListRow*> rows() { return _page->list()->rows(); }
    // True means the page would let itself be left, false that it used up the back press, and
    // empty that no answer came. The callback writes to a local, so the answer has to arrive
    // before maybePop returns.
    std::optional<bool> back() {
        std::optional<bool> left;
        NestedWillPopScope::maybePop(_page.get(), [&](bool ok) { left = ok; });
        return left;
    }

    SetlistPtr gig;

private:
    std::unique_ptr<SetlistPage> _page;
};

}  // namespace

TEST_F(SetlistPageTest, ATapPlaysTheTrackInThisSetlistReadOnlyOrNot) {
    const SetlistPtr other = addSetlist("Other", {4});
    struct Case {
        const char* name;
        bool readOnly;
        int row;
    };
    for (const Case& c : {Case{"user setlist", false, 2}, Case{"All Tracks", true, 3}}) {
        // With another setlist playing first, the tap has to switch setlists and not just the
        // index.
        play(other, 0);
        // The aliasing constructor with an empty owner gives a pointer that owns nothing.
        // allTracks is a member of the track data, so an owning pointer would try to delete it
        // when the last copy went.
        SetlistPtr shown = c.readOnly ? SetlistPtr(SetlistPtr(), &data().allTracks) : gig;
        open(shown, c.readOnly);
        tap(rows()[c.row]);
        world.clock.runDue();
        EXPECT_EQ(player().setlist.get(), shown.get()) << c.name;
        EXPECT_EQ(player().currentIndex, c.row) << c.name;
        EXPECT_EQ(playingUri(), QString("/music/%1.wav").arg(c.row)) << c.name;
        EXPECT_EQ(player().state, PlayerState::play) << c.name;
        // Leaves the player empty for the next case, with the work on the clock done before the
        // page is replaced.
        player().clear();
        world.clock.runDue();
    }
}

TEST_F(SetlistPageTest, AllTracksIsOnlyPlayed) {
    open(SetlistPtr(SetlistPtr(), &data().allTracks), true);
    ASSERT_EQ(rows().size(), 5);
    EXPECT_EQ(page().actionButton(), nullptr);
    for (JamListRow* r : rows()) {
        EXPECT_EQ(r->handle(), nullptr);
        EXPECT_EQ(r->trailing(), nullptr);
    }
    // A long press would start multi-select in an editable setlist; read-only must ignore it.
    longPress(rows()[1]);
    EXPECT_FALSE(page().multiSelect());
}

TEST_F(SetlistPageTest, AnEmptySetlistSaysSoAndStillOffersAdding) {
    open(addSetlist("Empty"));
    EXPECT_TRUE(page().emptyText()->isVisible());
    EXPECT_EQ(page().emptyText()->text(), "No Tracks");
    ASSERT_NE(page().actionButton(), nullptr);
    EXPECT_TRUE(page().actionButton()->isVisible());
    EXPECT_EQ(page().actionButton()->glyph(), MaterialIcons::add);
}

TEST_F(SetlistPageTest, ReorderingFollowsThePlayedTrackOnlyWhenThisSetlistPlays) {
    const SetlistPtr other = addSetlist("Other", {0, 1, 2});
    struct Case {
        const char* name;
        bool playsThis;
        int played;
        int from;
        // Counts the gaps of the list before the move, so 5 is behind the last of five rows.
        // Taking the row out shifts those after it: from 0 with drop 4, T0 ends at index 3.
        int drop;
        QStringList order;
        int expectedIndex;
    };
    // The played track starts at index 2 in the first four. Moving 4 to the front pushes it to 3,
    // moving 0 behind it pulls it to 1, and moving 3 to the end leaves it at 2. In the last case
    // the index belongs to the other setlist, so it stays 1 although T1 moves here.
    const Case cases[] = {
        {"played track to the end", true, 2, 2, 5, {"T0", "T1", "T3", "T4", "T2"}, 4},
        {"another track over the played one", true, 2, 4, 0, {"T4", "T0", "T1", "T2", "T3"}, 3},
        {"another track from before it to after it",
         true,
         2,
         0,
         4,
         {"T1", "T2", "T3", "T0", "T4"},
         1},
        {"a track behind it", true, 2, 3, 5, {"T0", "T1", "T2", "T4", "T3"}, 2},
        {"another setlist plays", false, 1, 0, 3, {"T1", "T2", "T0", "T3", "T4"}, 1},
    };
    for (const Case& c : cases) {
        // The cases share one setlist, and the one before has left it reordered.
        gig->items.clear();
        for (int i = 0; i < 5; ++i) gig->addTrack(data().tracks[size_t(i)]);
        play(c.playsThis ? gig : other, c.played);
        open(gig);
        page().reorder(c.from, c.drop);
        EXPECT_EQ(itemNames(*gig), c.order) << c.name;
        EXPECT_EQ(rowTitles(page().list()), c.order) << c.name;
        EXPECT_EQ(player().currentIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(player().state, PlayerState::play) << c.name;
        // Ties the index to the track: the item it points to must still be the one that was
        // playing.
        if (c.playsThis)
            EXPECT_EQ(gig->items[size_t(c.expectedIndex)].track->name, QString("T%1").arg(c.played))
                << c.name;
        flushWrites();
        EXPECT_EQ(storedItemUuids("Gig").size(), 5) << c.name;
    }
}

TEST_F(SetlistPageTest, DraggingAHandleReordersTheItems) {
    play(gig, 0);
    open(gig);
    // Two rows down puts T0 at index 2, and the player's index goes with it from 0 to 2.
    dragHandle(rows()[0], 2.0);
    EXPECT_EQ(itemNames(*gig), (QStringList{"T1", "T2", "T0", "T3", "T4"}));
    EXPECT_EQ(player().currentIndex, 2);
    flushWrites();
    EXPECT_EQ(storedItemUuids("Gig"), (QStringList{"u1", "u2", "u0", "u3", "u4"}));
}

TEST_F(SetlistPageTest, LongPressesSelectInOrderAndTheLastDeselectionEndsMultiSelect) {
    open(gig);
    longPress(rows()[3]);
    EXPECT_TRUE(page().multiSelect());
    tap(rows()[1]);
    // The selection keeps the order of pressing, not of the rows.
    EXPECT_EQ(page().selection(), (QList<int>{3, 1}));
    EXPECT_TRUE(rows()[3]->isSelected());
    EXPECT_FALSE(rows()[0]->isSelected());
    EXPECT_EQ(rows()[0]->handle(), nullptr) << "no handles while selecting";
    EXPECT_EQ(rows()[1]->mark(), JamListRow::Mark::checked);
    EXPECT_EQ(rows()[0]->mark(), JamListRow::Mark::unchecked);
    EXPECT_EQ(page().actionButton()->glyph(), JamGlyphs::bin);
    EXPECT_EQ(player().setlist, nullptr) << "a tap in multi-select plays nothing";
    // While selecting, a tap and a long press both toggle. Row 3 goes, then row 1, and the empty
    // selection ends the mode, which brings the handles back.
    tap(rows()[3]);
    longPress(rows()[1]);
    EXPECT_FALSE(page().multiSelect());
    EXPECT_TRUE(page().selection().isEmpty());
    EXPECT_NE(rows()[0]->handle(), nullptr);
}

TEST_F(SetlistPageTest, RemovingTheSelectionRemovesExactlyThoseItems) {
    struct Case {
        const char* name;
        QList<int> selected;
        int played;  // -1: the player plays another setlist
        QStringList left;
        bool playerCleared;
        // Read only when the player is not cleared.
        int expectedIndex;
    };
    // The first two cases differ only in order. Removing 1 first moves T3 to index 2, so taking
    // the old index 3 next would remove T4; both orders must leave T0, T2, T4. In the last case
    // three items before the played one go, so its index falls from 4 to 1.
    const Case cases[] = {
        {"1 then 3", {1, 3}, -1, {"T0", "T2", "T4"}, false, 0},
        {"3 then 1", {3, 1}, -1, {"T0", "T2", "T4"}, false, 0},
        {"the played track among them", {0, 2}, 2, {"T1", "T3", "T4"}, true, 0},
        {"tracks before the played one", {0, 1, 3}, 4, {"T2", "T4"}, false, 1},
    };
    const SetlistPtr other = addSetlist("Other", {0});
    for (const Case& c : cases) {
        gig->items.clear();
        for (int i = 0; i < 5; ++i) gig->addTrack(data().tracks[size_t(i)]);
        if (c.played >= 0)
            play(gig, c.played);
        else
            play(other, 0);
        open(gig);
        // Toggling in the given order matters, as the selection remembers it.
        for (int i : c.selected) page().toggle(i);
        page().actionButton()->click();
        EXPECT_EQ(dialogMessage(),
                  QString("Are you sure you want to remove %1 items?").arg(c.selected.size()))
            << c.name;
        press("Delete");
        // Removing the played track clears the player, so work this leaves on the clock is run
        // before the checks.
        world.clock.runDue();
        EXPECT_EQ(itemNames(*gig), c.left) << c.name;
        EXPECT_EQ(rowTitles(page().list()), c.left) << c.name;
        EXPECT_FALSE(page().multiSelect()) << c.name;
        EXPECT_EQ(player().setlist == nullptr, c.playerCleared) << c.name;
        if (!c.playerCleared) {
            EXPECT_EQ(player().currentIndex, c.expectedIndex) << c.name;
            EXPECT_EQ(player().state, PlayerState::play) << c.name;
        }
        flushWrites();
        EXPECT_EQ(storedItemUuids("Gig").size(), c.left.size()) << c.name;
    }
}

TEST_F(SetlistPageTest, RemovingOneTrackThroughItsMenu) {
    play(gig, 3);
    open(gig);
    auto* button = qobject_cast<QToolButton*>(rows()[1]->trailing());
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_NE(page().openMenu(), nullptr);
    ASSERT_EQ(page().openMenu()->actions().size(), 1);
    choose(page().openMenu(), "Remove");
    EXPECT_EQ(lastDialog<AppDialog>()->titleLabel()->text(), "Confirm");
    EXPECT_EQ(dialogMessage(), "Are you sure you want to remove T1?");
    press("Cancel");
    EXPECT_EQ(gig->items.size(), 5u);

    // Opens the same confirmation without the menu. T1 stood before the played T3, whose index
    // drops from 3 to 2.
    page().removeItem(1);
    press("Delete");
    EXPECT_EQ(itemNames(*gig), (QStringList{"T0", "T2", "T3", "T4"}));
    EXPECT_EQ(player().currentIndex, 2) << "still on T3";
    EXPECT_EQ(player().state, PlayerState::play);

    // Index 2 is now T3, the played track, because T1 is already gone.
    page().removeItem(2);
    press("Delete");
    world.clock.runDue();
    EXPECT_EQ(player().setlist, nullptr) << "the played track went";
    EXPECT_EQ(player().state, PlayerState::idle);
    flushWrites();
    EXPECT_EQ(storedItemUuids("Gig"), (QStringList{"u0", "u2", "u4"}));
}

TEST_F(SetlistPageTest, TheTrackPickerAddsATappedTrackOrTheSelectionInItsOrder) {
    open(addSetlist("Empty"));
    // Refers to the setlist held by the page, so it stays usable as long as no other page is
    // opened.
    const SetlistPtr& list = page().setlist();
    page().actionButton()->click();
    ASSERT_NE(page().picker(), nullptr);
    EXPECT_FALSE(page().picker()->multiselect());
    page().picker()->tracksPage()->tapTrack(3);
    widget_events::flushDeletes();
    EXPECT_EQ(itemNames(*list), QStringList{"T3"});

    page().addTracks();
    // Belongs to the open picker and is not to be used once the picker closes.
    TracksPage* tracks = page().picker()->tracksPage();
    for (int i : {4, 3, 0}) tracks->longPressTrack(i);
    page().picker()->addButton()->click();
    widget_events::flushDeletes();
    // T3 is added again although it is already there; items stand for positions, not for distinct
    // tracks.
    EXPECT_EQ(itemNames(*list), (QStringList{"T3", "T4", "T3", "T0"})) << "a track may come twice";
    EXPECT_EQ(rowTitles(page().list()), itemNames(*list));

    page().addTracks();
    page().picker()->findChild<QToolButton*>("SelectTrackBack")->click();
    widget_events::flushDeletes();
    EXPECT_EQ(list->items.size(), 4u) << "back adds nothing";
    flushWrites();
    EXPECT_EQ(storedItemUuids("Empty"), (QStringList{"u3", "u4", "u3", "u0"}));
}

TEST_F(SetlistPageTest, BackInMultiSelectClearsTheSelectionAndStays) {
    open(gig);
    // Nothing is selected, so back may leave. The callback only notes the answer and the page
    // stays usable for the next steps.
    EXPECT_EQ(back(), true);
    page().toggle(2);
    // This press is spent on ending multi-select; only the next one may leave.
    EXPECT_EQ(back(), false);
    EXPECT_FALSE(page().multiSelect());
    EXPECT_TRUE(page().selection().isEmpty());
    EXPECT_EQ(back(), true);
}

// A song the library lacks (X) stays next to the song it followed, whichever way the
// songs around it move: dragging 3 to the top of [1, X, 2, 3] gave [3, X, 1, 2].
TEST_F(SetlistPageTest, AMissingSongStaysNextToTheSongItFollowed) {
    struct Case {
        const char* name;
        std::function<void(SetlistPage&)> change;
        QStringList stored;
    };
    // The items are u1, u2, u3 at indexes 0 to 2, with X attached to u1. Indexes count only these,
    // so moving u1 to the end gives u2, u3, u1, X. Drop 5 lies below the heading and the row for
    // X, past the three items, and has to mean the end as 3 does. When u1 is removed, X has
    // nothing left to follow and is stored first.
    const Case cases[] = {
        {"the last to the top", [](SetlistPage& p) { p.reorder(2, 0); }, {"u3", "u1", "X", "u2"}},
        {"the one it follows to the end",
         [](SetlistPage& p) { p.reorder(0, 3); },
         {"u2", "u3", "u1", "X"}},
        {"one over it", [](SetlistPage& p) { p.reorder(1, 0); }, {"u2", "u1", "X", "u3"}},
        {"a drop among the missing songs",
         [](SetlistPage& p) { p.reorder(0, 5); },
         {"u2", "u3", "u1", "X"}},
        {"the one it follows removed",
         [](SetlistPage& p) {
             p.removeItem(0);
             press("Delete");
         },
         {"X", "u2", "u3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gig->items.clear();
        // Missing songs are kept in two places, at the front of the setlist and on the item they
        // follow. Clearing the items alone would let an X at the front survive into the next case.
        gig->missingFirst.clear();
        for (int i : {1, 2, 3}) gig->addTrack(data().tracks[size_t(i)]);
        gig->items[0].missingAfter = {"X"};
        open(gig);
        c.change(page());
        flushWrites();
        EXPECT_EQ(storedItemUuids("Gig"), c.stored);
    }
}

// Missing songs are listed below the setlist's own, where they stood, and can be removed
// one at a time or all at once; until now "(n missing)" came back at every start.
TEST_F(SetlistPageTest, MissingSongsAreListedAndCanBeRemovedOneOrAll) {
    gig->items.clear();
    gig->addTrack(data().tracks[0]);
    gig->addTrack(data().tracks[1]);
    // Together with the next line this stands for the stored order gone-a, u0, gone-b, gone-c, u1.
    gig->missingFirst = {"gone-a"};
    gig->items[0].missingAfter = {"gone-b", "gone-c"};
    open(gig);
    // Looks the rows up anew on each call, because a removal changes the list and older pointers
    // may be stale. The heading row has another object name and is not counted.
    auto missingRows = [&] {
        QList<JamListRow*> out;
        for (JamListRow* r : rows())
            if (r->objectName() == "MissingSongRow") out << r;
        return out;
    };
    // Two tracks, one heading and three missing songs.
    ASSERT_EQ(rows().size(), 2 + 1 + 3);
    EXPECT_EQ(rows()[2]->title(), "3 songs not in the track library");
    ASSERT_EQ(missingRows().size(), 3);
    EXPECT_EQ(missingRows()[0]->subtitle(), "At the start \u00B7 id gone-a");
    // gone-c comes right behind gone-b, yet the text names T0, the nearest song before it that the
    // library has.
    EXPECT_EQ(missingRows()[2]->subtitle(), "After \u201CT0\u201D \u00B7 id gone-c");

    auto removeButton = [](JamListRow* r) { return qobject_cast<QToolButton*>(r->trailing()); };
    ASSERT_NE(removeButton(missingRows()[1]), nullptr);
    removeButton(missingRows()[1])->click();
    EXPECT_EQ(dialogMessage(), "Are you sure you want to remove the missing song gone-b from Gig?");
    press("Cancel");
    EXPECT_EQ(gig->missingCount(), 3u);
    removeButton(missingRows()[1])->click();
    press("Remove");
    flushWrites();
    // Only gone-b goes; gone-c keeps its place after u0.
    EXPECT_EQ(storedItemUuids("Gig"), (QStringList{"gone-a", "u0", "gone-c", "u1"}));
    ASSERT_EQ(missingRows().size(), 2);

    // Row 2 is still the heading, and its button removes all that are left.
    removeButton(rows()[2])->click();
    EXPECT_EQ(dialogMessage(), "Are you sure you want to remove the 2 missing songs from Gig?");
    press("Remove");
    flushWrites();
    EXPECT_EQ(storedItemUuids("Gig"), (QStringList{"u0", "u1"}));
    EXPECT_EQ(rows().size(), 2) << "nothing left to tell of";
}

// A setlist whose songs are all missing said "No Tracks", with no word of them.
TEST_F(SetlistPageTest, ASetlistOfMissingSongsOnlyShowsThemNotNoTracks) {
    const SetlistPtr lost = addSetlist("Lost");
    lost->missingFirst = {"gone-a", "gone-b"};
    open(lost);
    EXPECT_FALSE(page().emptyText()->isVisible());
    EXPECT_TRUE(page().list()->isVisible());
    // The heading counts as a row, so two missing songs make three.
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(rows()[0]->title(), "2 songs not in the track library");
}
