#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "UI/pages/jamTracks/JamTracksWorld.h"
#include "UI/pages/jamTracks/SelectTrackDialog.h"
#include "UI/widgets/common/NestedWillPopScope.h"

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
    void select(const QList<int>& selection) {
        TracksPageCallbacks::selectionChanged(dialog->tracksPage(), !selection.isEmpty(),
                                              selection);
    }
    static QStringList names(const std::vector<JamTrackPtr>& tracks) {
        QStringList n;
        for (const auto& t : tracks) n << t->name;
        return n;
    }

    QWidget context;
    QPointer<SelectTrackDialog> dialog;
    std::vector<SelectTrackDialog::Result> results;
};

}  // namespace

TEST_F(SelectTrackDialogTest, ShowsTheTracksPageInPickerModeAndATapReturnsThatTrack) {
    ASSERT_NE(dialog->tracksPage(), nullptr);
    EXPECT_TRUE(dialog->tracksPage()->pickerMode());
    EXPECT_EQ(dialog->title()->text(), "Select Track");
    EXPECT_FALSE(dialog->addButton()->isVisible());
    TracksPageCallbacks::choose(dialog->tracksPage(), data().tracks[2]);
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
    EXPECT_EQ(names(results[0].tracks), (QStringList{"T3", "T0", "T2"}));
}

TEST_F(SelectTrackDialogTest, BackLetsTheTracksPageLeaveMultiSelectBeforeClosing) {
    // The page's own guard, as the tracks page has one: in multiselect mode a back
    // clears the selection and stays.
    bool multiselect = true;
    new NestedWillPopScope(dialog->tracksPage(), [&](NestedWillPopScope::Answer answer) {
        if (!multiselect) return answer(true);
        multiselect = false;
        select({});
        answer(false);
    });
    select({1, 2});
    ShellTest::sendKey(dialog, QEvent::KeyPress, Qt::Key_Escape);
    widget_events::flushDeletes();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->title()->text(), "Select Track");
    ShellTest::sendKey(dialog, QEvent::KeyPress, Qt::Key_Escape);
    widget_events::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(results.empty()) << "closed with nothing";
}

TEST_F(SelectTrackDialogTest, TheBackArrowClosesWithNothingEvenWhileSelecting) {
    select({1});
    dialog->findChild<QToolButton*>("SelectTrackBack")->click();
    widget_events::flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(results.empty());
}
