/*
 * Opens confirmation, information, input, option and location dialogs, drives them with clicks and
 * key presses, and checks what they show, what they answer and when they close. Answers come
 * through callbacks that the tests record in vectors or counters, so a missing or doubled answer
 * shows up as well as a wrong one. The base fixture owns the parent window, and the input and
 * option fixtures add an open() that wires up the recording. A closed dialog is hidden at once but
 * deleted later, so it can still be queried until flushDeletes() runs; after that only a QPointer
 * tells that it is gone.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <optional>
#include <vector>

#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/AppDialog.h"
#include "UI/popups/InputDialog.h"
#include "UI/popups/LocationPermission.h"
#include "UI/popups/OptionDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"

namespace {

using widget_events::flushDeletes;

// Keeps the order of buttons(), so comparing the list checks the order of the buttons as well as
// their texts.
QStringList buttonTexts(const AppDialog* d) {
    QStringList texts;
    for (const QPushButton* b : d->buttons()) texts << b->text();
    return texts;
}

class AlertDialogsTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so dialogs waiting for deletion go while
    // their parent window still exists.
    void TearDown() override { flushDeletes(); }
    QWidget window;
};

TEST_F(AlertDialogsTest, ConfirmPutsCancelFirstAndAnswersAfterClosingItself) {
    for (const bool confirm : {false, true}) {
        std::vector<bool> answers;
        QPointer<AppDialog> shownWhenAnswered;
        // The callback captures d by reference because d is assigned only when this call returns;
        // the callback runs later, on the click.
        QPointer<AppDialog> d = AlertDialogs::showConfirmDialog(
            &window, "No", "Yes", "Are you sure?",
            [&](bool yes) {
                answers.push_back(yes);
                shownWhenAnswered = d;
            },
            "Exit Tonewell?", AppColors::red);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(buttonTexts(d), (QStringList{"No", "Yes"}));
        EXPECT_EQ(d->titleLabel()->text(), "Exit Tonewell?");
        ASSERT_NE(d->findChild<QLabel*>(), nullptr);

        d->button(confirm ? "Yes" : "No")->click();
        // Comparing the whole vector also proves that the callback ran exactly once.
        EXPECT_EQ(answers, std::vector<bool>{confirm});
        EXPECT_FALSE(shownWhenAnswered && shownWhenAnswered->isVisible())
            << "the answer comes after the dialog closed";
        flushDeletes();
        EXPECT_FALSE(d) << "a closed dialog deletes itself";
    }
}

TEST_F(AlertDialogsTest, EscapeDismissesWithoutAnswer) {
    int answers = 0;
    QPointer<AppDialog> d = AlertDialogs::showConfirmDialog(
        &window, "Cancel", "Delete", "Delete preset?", [&](bool) { ++answers; }, "Confirm");
    // Dismissal is an outcome of its own: the signal fires once and the callback stays silent,
    // whereas the No button answers false.
    int dismissed = 0;
    QObject::connect(d, &AppDialog::dismissed, [&] { ++dismissed; });
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(AlertDialogsTest, ADialogThatIsNotDismissibleIgnoresEscapeAndCloseRequests) {
    QPointer<AppDialog> d = new AppDialog(&window, "Connecting");
    // This blocks both ways a user can get rid of the dialog, the Escape key and a close request;
    // closeThen() is not bound by it and accepts a null continuation.
    d->setDismissible(false);
    d->present();
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    d->close();
    EXPECT_TRUE(d->isVisible());
    d->closeThen(nullptr);  // its owner still closes it
    EXPECT_FALSE(d->isVisible());
}

TEST_F(AlertDialogsTest, AButtonClosesItsOwnDialogNotTheOneOnTop) {
    std::vector<QString> answers;
    QPointer<AppDialog> below = AlertDialogs::showConfirmDialog(
        &window, "No", "Yes", "first", [&](bool) { answers.push_back("below"); }, "A");
    QPointer<AppDialog> above = AlertDialogs::showInfoDialog(&window, "second", "B");
    // click() acts on the button directly, so it works although another dialog was opened after
    // this one.
    below->button("Yes")->click();
    EXPECT_FALSE(below->isVisible());
    EXPECT_TRUE(above->isVisible());
    EXPECT_EQ(answers, std::vector<QString>{"below"});
    above->button("OK")->click();
    EXPECT_FALSE(above->isVisible());
}

// What a dialog's button shows, drawn: the ratio of its text's colour to the background
// under it. The text is the colour that stands out most inside the button's padding.
double drawnContrast(AppDialog& dialog, QPushButton* button) {
    // Grabbing through the dialog includes whatever shows behind the button. geometry() is
    // relative to the button's parent, so the button has to sit directly in the dialog.
    const QImage shot = dialog.grab(button->geometry()).toImage();
    // Sampled near the left edge at half height, outside the area scanned for text, which starts
    // at x = 14.
    const QColor background = shot.pixelColor(6, shot.height() / 2);
    // 1.0 is the ratio of two equal colours, so a button without visible text scores 1.0 and fails
    // the check.
    double best = 1.0;
    // The margins keep the border and the focus frame out of the scan, since they could stand out
    // more than the text. A button at most 16 pixels high or 28 wide leaves nothing to scan and
    // also gives 1.0.
    for (int y = 8; y < shot.height() - 8; ++y)
        for (int x = 14; x < shot.width() - 14; ++x)
            best = std::max(best, text_contrast::contrastRatio(shot.pixelColor(x, y), background));
    return best;
}

// The focused default button of a confirmation (Save, Delete) was red #F44336 on #555555,
// 2.0:1. Each button of a dialog, in the theme's colour or its own, reads at 4.5:1 in
// every state it can be drawn in.
TEST_F(AlertDialogsTest, EveryButtonOfADialogReadsInEveryState) {
    ScopedAppTheme theme;
    // nullopt leaves the button in the theme's colour; the others bring their own.
    const std::pair<const char*, std::optional<QColor>> colours[] = {
        {"Cancel", std::nullopt}, {"Delete", AppColors::red}, {"Save", AppColors::hint}};
    enum State { normal, hovered, focused, pressed, greyed };
    for (const auto& [text, colour] : colours) {
        AppDialog dialog(&window, "Confirm delete");
        QPushButton* b = dialog.addButton(text, colour);
        dialog.addButton("Other");
        dialog.show();
        // hasFocus() holds only in the active window, so the focused state depends on this
        // activation.
        QApplication::setActiveWindow(&dialog);
        for (State state : {normal, hovered, focused, pressed, greyed}) {
            SCOPED_TRACE(std::string(text) + " state " + std::to_string(state));
            // Each pass sets every flag anew, so that no state carries over into the next: greyed
            // alone disables, hovered alone sets the mouse flag, pressed alone holds the button
            // down.
            b->setEnabled(state != greyed);
            b->setAttribute(Qt::WA_UnderMouse, state == hovered);
            b->setDown(state == pressed);
            if (state == focused) {
                b->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(b->hasFocus());
            } else {
                b->clearFocus();
            }
            // Setting the mouse flag directly sends no hover event, so the style is applied again
            // to make the button draw in its new state.
            b->style()->unpolish(b);
            b->style()->polish(b);
            EXPECT_GE(drawnContrast(dialog, b), text_contrast::readableRatio);
        }
    }
}

TEST_F(AlertDialogsTest, InfoDialogHasOneOkButton) {
    QPointer<AppDialog> d = AlertDialogs::showInfoDialog(&window, "Preset saved", "Info");
    EXPECT_EQ(buttonTexts(d), QStringList{"OK"});
    d->button("OK")->click();
    EXPECT_FALSE(d->isVisible());
}

// Enter presses the button that has the focus, and only that one: the red confirm button
// answers only when it was chosen.
TEST_F(AlertDialogsTest, EnterPressesTheFocusedButton) {
    // Both buttons are tried with both keys. The Cancel rows show that the key goes to the focused
    // button and not to the confirming one.
    const struct {
        const char* focused;
        Qt::Key key;
        std::vector<bool> answers;
    } cases[] = {{"Delete", Qt::Key_Return, {true}},
                 {"Cancel", Qt::Key_Return, {false}},
                 {"Delete", Qt::Key_Enter, {true}},
                 {"Cancel", Qt::Key_Enter, {false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.focused) + (c.key == Qt::Key_Enter ? " keypad" : ""));
        std::vector<bool> answers;
        QPointer<AppDialog> d = AlertDialogs::showConfirmDialog(
            &window, "Cancel", "Delete", "Are you sure?", [&](bool yes) { answers.push_back(yes); },
            "Confirm", AppColors::red);
        ASSERT_TRUE(d);
        d->button(c.focused)->setFocus(Qt::TabFocusReason);
        // The keypad's Enter is a different key code from Return and arrives with the keypad
        // modifier, so both need testing.
        QTest::keyClick(d->button(c.focused), c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(answers, c.answers);
        EXPECT_FALSE(d && d->isVisible());
        flushDeletes();
    }

    // The information dialog's one button too.
    QPointer<AppDialog> info = AlertDialogs::showInfoDialog(&window, "Preset saved", "Info");
    info->button("OK")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(info->button("OK"), Qt::Key_Return);
    EXPECT_FALSE(info && info->isVisible());
}

class InputDialogTest : public AlertDialogsTest {
protected:
    InputDialog* open(const AlertDialogs::InputOptions& options, const QString& initial = "Lead") {
        return AlertDialogs::showInputDialog(
            &window, "Preset name", [this](const QString& t) { confirmed.push_back(t); }, "Save",
            initial, options);
    }
    // Collects the texts of all dialogs opened in one test, in order; a refused or cancelled
    // dialog leaves it unchanged.
    std::vector<QString> confirmed;
};

TEST_F(InputDialogTest, ButtonsAndField) {
    AlertDialogs::InputOptions options;
    options.confirmButton = "Save";
    InputDialog* d = open(options);
    EXPECT_EQ(buttonTexts(d), (QStringList{"Cancel", "Save"}));
    EXPECT_EQ(d->fieldLabel()->text(), "Preset name");
    EXPECT_EQ(d->field()->text(), "Lead");
    EXPECT_TRUE(d->errorText().isEmpty()) << "no error before the user edits";
}

TEST_F(InputDialogTest, EmptyTextIsRefusedBeforeTheCallersTest) {
    AlertDialogs::InputOptions options;
    int tested = 0;
    // Would accept anything, so a refusal here can come only from the dialog's own check for empty
    // text. That check also brings its own message instead of "Name taken".
    options.validation = [&](const QString&) {
        ++tested;
        return true;
    };
    options.validationErrorMessage = "Name taken";
    QPointer<InputDialog> d = open(options, "");
    d->confirmButton()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->errorText(), "Please enter name");
    EXPECT_EQ(tested, 0);
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(InputDialogTest, CallersTestRefusesAsSoonAsTheUserTypes) {
    AlertDialogs::InputOptions options;
    // Refuses exactly "Lead". The field starts at "Lea", so typing d makes it invalid and the
    // error appears without a click; typing 2 gives "Lead2" and clears it.
    options.validation = [](const QString& t) { return t != "Lead"; };
    options.validationErrorMessage = "Name taken";
    QPointer<InputDialog> d = open(options, "Lea");
    QTest::keyClick(d->field(), Qt::Key_D);
    EXPECT_EQ(d->field()->text(), "Lead");
    EXPECT_EQ(d->errorText(), "Name taken");
    d->confirmButton()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(confirmed.empty());

    QTest::keyClick(d->field(), Qt::Key_2);
    EXPECT_TRUE(d->errorText().isEmpty());
    d->confirmButton()->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(confirmed, std::vector<QString>{"Lead2"});
}

TEST_F(InputDialogTest, ARefusalWithoutMessageStillRefuses) {
    AlertDialogs::InputOptions options;
    // No message is set, so the dialog has to stay open because of the test's result and not
    // because there is an error text.
    options.validation = [](const QString&) { return false; };
    QPointer<InputDialog> d = open(options);
    d->confirmButton()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(InputDialogTest, SelectAllMakesTheFirstKeyReplaceTheText) {
    for (const bool selectAll : {true, false}) {
        AlertDialogs::InputOptions options;
        // With the text selected, typing 7 replaces "12.50" by "7"; otherwise the cursor stands at
        // the end and the result is "12.507".
        options.selectAll = selectAll;
        InputDialog* d = open(options, "12.50");
        QTest::keyClick(d->field(), Qt::Key_7);
        EXPECT_EQ(d->field()->text(), selectAll ? "7" : "12.507") << selectAll;
        d->cancelButton()->click();
    }
    EXPECT_TRUE(confirmed.empty()) << "cancel never confirms";
}

TEST_F(InputDialogTest, EnterConfirmsAndEscapeDismisses) {
    QPointer<InputDialog> d = open({});
    QTest::keyClick(d->field(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(confirmed, std::vector<QString>{"Lead"});

    QPointer<InputDialog> e = open({});
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    // Still the one entry from the first dialog: Escape added nothing.
    EXPECT_EQ(confirmed.size(), 1u);
}

class OptionDialogTest : public AlertDialogsTest {
protected:
    OptionDialog* open(int selected) {
        OptionDialog* d = AlertDialogs::showOptionDialog(
            &window, "Select", AppColors::hint,
            [this](bool ok, int i) { answers.emplace_back(ok, i); }, {"Clean", "Drive", "Metal"},
            "Channel", selected, [this](int i) { selections.push_back(i); });
        d->present();
        return d;
    }
    // One pair for each confirm or cancel: whether it was confirmed, and the index.
    std::vector<std::pair<bool, int>> answers;
    // The rows in the order they were clicked, reported before the dialog is confirmed or
    // cancelled.
    std::vector<int> selections;
};

TEST_F(OptionDialogTest, ConfirmAtOnceGivesTheStartingIndex) {
    OptionDialog* d = open(2);
    EXPECT_EQ(buttonTexts(d), (QStringList{"Cancel", "Select"}));
    EXPECT_TRUE(d->row(2)->isChecked());
    EXPECT_FALSE(d->row(0)->isChecked());
    d->confirmButton()->click();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{true, 2}}));
    // Checking the starting row does not count as a choice, so the selection callback has not run.
    EXPECT_TRUE(selections.empty());
}

TEST_F(OptionDialogTest, ChoosingThenCancellingGivesFalseAndZero) {
    OptionDialog* d = open(2);
    d->row(1)->click();
    EXPECT_EQ(d->selectedIndex(), 1);
    EXPECT_TRUE(d->row(1)->isChecked());
    d->row(0)->click();
    EXPECT_EQ(selections, (std::vector<int>{1, 0}));
    d->cancelButton()->click();
    // 0 is also the index of "Clean", so a caller has to look at the flag before using the index.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 0}}));
}

TEST_F(OptionDialogTest, ChoosingThenConfirmingGivesTheChoice) {
    OptionDialog* d = open(0);
    d->row(1)->click();
    d->confirmButton()->click();
    // The index follows the click, not the starting row 0.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{true, 1}}));
}

// Stands in for the system's permission request: it answers at once with a preset value and counts
// the calls.
class FakePermission : public LocationPermission {
public:
    // Registers itself for as long as it lives. The destructor sets the instance to null and does
    // not restore an earlier one, so only one may exist at a time.
    FakePermission() { setInstance(this); }
    ~FakePermission() override { setInstance(nullptr); }
    void request(std::function<void(Answer)> done) override {
        ++requests;
        // Calling back before returning means the counters are final as soon as the prompt or the
        // button click returns.
        done(answer);
    }
    void openAppSettings(std::function<void()> done) override {
        ++settingsOpened;
        done();
    }
    Answer answer = Answer::granted;
    int requests = 0;
    int settingsOpened = 0;
};

TEST_F(AlertDialogsTest, LocationPrompt) {
    struct Case {
        const char* name;
        bool askDirectly;
        const char* press;  // button of the explanation, or none
        LocationPermission::Answer answer;
        int requests, settings, done;
    };
    using A = LocationPermission::Answer;
    // Asking directly runs done even after a refusal, and a permanent denial opens the settings
    // once as well. "Keep denying" ends the matter: no request, no settings and no done.
    const Case cases[] = {
        {"asked directly", true, nullptr, A::granted, 1, 0, 1},
        {"refused, done still runs", true, nullptr, A::denied, 1, 0, 1},
        {"permanently denied opens settings", true, nullptr, A::permanentlyDenied, 1, 1, 1},
        {"explained and granted", false, "Grant", A::granted, 1, 0, 1},
        {"explained and kept denying", false, "Keep denying", A::granted, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so the counters start at zero.
        FakePermission permission;
        permission.answer = c.answer;
        int done = 0;
        AlertDialogs::showLocationPrompt(&window, c.askDirectly, [&] { ++done; });
        if (c.press) {
            // findChild would also find a closed dialog of the case before, which is why each case
            // flushes the deletions after its click.
            auto* d = window.findChild<AppDialog*>();
            ASSERT_NE(d, nullptr) << c.name;
            EXPECT_EQ(d->titleLabel()->text(), "Location is required for Bluetooth");
            EXPECT_EQ(buttonTexts(d), (QStringList{"Keep denying", "Grant"}));
            d->button(c.press)->click();
            flushDeletes();
        }
        EXPECT_EQ(permission.requests, c.requests) << c.name;
        EXPECT_EQ(permission.settingsOpened, c.settings) << c.name;
        EXPECT_EQ(done, c.done) << c.name;
    }
}

}  // namespace
