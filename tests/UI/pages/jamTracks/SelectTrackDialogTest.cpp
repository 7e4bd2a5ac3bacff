/*
 * Drives the track picker through its tracks page and checks what reaches the result callback. A
 * tap returns one track with single set, while long presses build a selection that the title
 * counts and the add button returns in the order pressed. Escape first ends multi-select and
 * closes the dialog only on the second press, but the arrow closes it at once; neither gives a
 * result. Closing deletes the dialog later, so the tests flush deletions before they look at the
 * pointer.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "UI/pages/jamTracks/JamTracksShellWorld.h"
#include "UI/pages/jamTracks/SelectTrackDialog.h"

namespace {

class SelectTrackDialogTest : public JamTracksTest {
protected:
    void SetUp() override {
        addTracks(4);
        context.resize(400, 600);
        context.show();
        dialog = SelectTrackDialog::buildDialog(
            &context, [this](const SelectTrackDialog::Result& r) { results.push_back(r); });
    }
    // Long presses on the tracks page's rows, as the user selects.
    void select(const QList<int>& selection) {
        // Starting from nothing makes each call replace the earlier selection, so select({})
        // simply clears it.
        dialog->tracksPage()->deselectAll();
        for (int i : selection) dialog->tracksPage()->longPressTrack(i);
    }
    static QStringList names(const std::vector<JamTrackPtr>& tracks) {
        QStringList n;
        for (const auto& t : tracks) n << t->name;
        return n;
    }

    QWidget context;
    // Turns null when the dialog is deleted, which is how the tests see that it closed.
    QPointer<SelectTrackDialog> dialog;
    // One entry for each callback, so the size also shows a second call or none.
    std::vector<SelectTrackDialog::Result> results;
};

}  // namespace

TEST_F(SelectTrackDialogTest, ShowsTheTracksPageInPickerModeAndATapReturnsThatTrack) {
    ASSERT_NE(dialog->tracksPage(), nullptr);
    EXPECT_TRUE(dialog->tracksPage()->pickerMode());
    EXPECT_EQ(dialog->title()->text(), "Select Track");
    EXPECT_FALSE(dialog->addButton()->isVisible());
    dialog->tracksPage()->tapTrack(2);
    widget_events::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].single);
    EXPECT_EQ(names(results[0].tracks), QStringList{"T2"});
}

TEST_F(SelectTrackDialogTest, TheSelectionShowsInTheTitleAndAddReturnsItInOrder) {
    select({3, 1});
    EXPECT_EQ(dialog->title()->text(), "2 selected");
    EXPECT_TRUE(dialog->addButton()->isVisible());
    select({3});
    EXPECT_EQ(dialog->title()->text(), "1 selected");
    select({});
    EXPECT_EQ(dialog->title()->text(), "Select Track");
    EXPECT_FALSE(dialog->addButton()->isVisible());

    select({3, 0, 2});
    dialog->addButton()->click();
    widget_events::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].single);
    // Press order, not list order: 3, 0, 2 would otherwise come back as T0, T2, T3.
    EXPECT_EQ(names(results[0].tracks), (QStringList{"T3", "T0", "T2"}));
}

TEST_F(SelectTrackDialogTest, BackLetsTheTracksPageLeaveMultiSelectBeforeClosing) {
    select({1, 2});
    ShellTest::sendKey(dialog, QEvent::KeyPress, Qt::Key_Escape);
    widget_events::flushDeletes();
    // Asserted because the next lines use the dialog.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->tracksPage()->multiselectMode());
    EXPECT_EQ(dialog->title()->text(), "Select Track");
    ShellTest::sendKey(dialog, QEvent::KeyPress, Qt::Key_Escape);
    widget_events::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(results.empty()) << "closed with nothing";
}

TEST_F(SelectTrackDialogTest, TheBackArrowClosesWithNothingEvenWhileSelecting) {
    select({1});
    // One click is enough although T1 is selected, where Escape would need two.
    dialog->findChild<QToolButton*>("SelectTrackBack")->click();
    widget_events::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(results.empty());
}
