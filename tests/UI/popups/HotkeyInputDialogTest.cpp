/*
 * Opens the learn dialog from a row of the hotkey setup page, feeds it MIDI messages or key
 * events, and checks the label, the hotkey stored on the controller and the text of the row. MIDI
 * goes in through the world's foot controller, keys go as Qt events to the dialog or to its
 * focused widget. What is captured stays in the dialog until OK stores it, while Cancel and Escape
 * drop it. make() comes before learn(), which uses the world and the host, and shown() reads the
 * page that the last learn() opened.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "UI/mainTabs/HidKeySink.h"
#include "UI/pages/RemotePagesWorld.h"
#include "UI/pages/hotkeysSetup/HotkeysSetup.h"
#include "UI/popups/hotkeyInput/HotkeyInputDialog.h"
#include "UI/utils/HidKeyMap.h"
#include "platform/FileRewriter.h"

namespace {

using namespace remote_test;
using HC = HotkeyControl;

// Keeps the page of the last learn() so that the row can still be read after its dialog has
// closed. A test may call learn() more than once, and page then points to the newest page.
class HotkeyInputDialogTest : public RemotePagesTest {
protected:
    // The setup page of a category with the learn dialog of one of its rows open.
    HotkeyInputDialog* learn(HotkeyCategory category, const QString& row,
                             std::shared_ptr<MidiController> controller = nullptr) {
        // Without a controller the page is for the foot controller, which learns from MIDI. Tests
        // about typed keys pass the manager's hidController() instead.
        page = new HotkeysSetup(controller ? controller : world->foot(), category);
        WindowPage::open(host.get(), page);
        HotkeyRow* r = page->row(row);
        EXPECT_NE(r, nullptr) << row.toStdString();
        // ASSERT macros cannot be used in a function that returns a value, so a missing row is
        // reported by EXPECT and ends here with null. Callers that go on to use the dialog see the
        // failure through their own ASSERT_NE.
        if (!r) return nullptr;
        r->tap();
        return openDialog<HotkeyInputDialog>();
    }
    // A click on OK or Cancel closes the dialog and the flush carries out its pending deletion, so
    // d must not be used after that. Clear leaves the dialog open, and d stays usable.
    void press(HotkeyInputDialog* d, const QString& button) {
        d->button(button)->click();
        widget_events::flushDeletes();
    }
    // Needs an earlier learn(), since page is null until then, and a row that exists on that page.
    QString shown(const QString& row) const { return page->row(row)->assignedText(); }
    // With scanCode left at 0 the key has to be recognised from qtKey alone: Qt::Key_A still gives
    // usage 0x00070004. The target matters, because a key sent to a focused button works that
    // button, while one sent to a listening field is learnt.
    void key(QWidget* target, int qtKey, const QString& text, quint32 scanCode = 0) {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, scanCode, 0, 0, text);
        QApplication::sendEvent(target, &e);
        world->world.clock.runDue();
    }
    HotkeysSetup* page = nullptr;
};

TEST_F(HotkeyInputDialogTest, ASliderIsLearntFromTwoValuesOfOneControlWithInvert) {
    make();
    HotkeyInputDialog* d =
        learn(HotkeyCategory::EffectParameters, QStringLiteral("Amplifier Gain"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->labelText(), QStringLiteral("None"));
    ASSERT_NE(d->invertBox(), nullptr);
    // Ticked before the input, so the label is built from the inverted value: 127 - 11 = 116,
    // which is 0x74 and explains "CC 07 74" below.
    d->invertBox()->click();

    world->cc(7, 10);
    EXPECT_EQ(d->labelText(), QStringLiteral("None")) << "one message never completes a capture";
    world->cc(7, 11);
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 07 74"));
    EXPECT_EQ(world->amp->lastControlValue(7), -1) << "nothing executes while learning";
    press(d, QStringLiteral("OK"));

    const ControllerHotkey* gain =
        world->foot()->getHotkeyByFunction(HC::ParameterSet, int(ControllerHandleId::ampGain));
    ASSERT_NE(gain, nullptr);
    // A slider's code has 00 in the value byte, since it stands for the whole control: status
    // 0xB0, controller 0x07, then 00. Inverting changes the label and the flag but not this code.
    EXPECT_EQ(gain->code, 0xB00700);
    EXPECT_TRUE(gain->invert);
    EXPECT_EQ(shown(QStringLiteral("Amplifier Gain")), QStringLiteral("CC 07 74"));
    EXPECT_FALSE(world->manager().hasOnDataOverride()) << "learn mode ends with the dialog";

    // The assignment reaches the disk through FileRewriter, so reading before it is idle could
    // find the old file or none.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    QFile file(world->world.data.file(QStringLiteral("midicontrollers.json")));
    // The JSON holds the code in decimal: 11536128 is 0xB00700.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        file.readAll().contains(R"("code":11536128,"index":58,"subIndex":0,"invert":true)"));
}

TEST_F(HotkeyInputDialogTest, SliderInputsStartAgainOnAnotherControl) {
    make();
    HotkeyInputDialog* d =
        learn(HotkeyCategory::EffectParameters, QStringLiteral("Amplifier Gain"));
    // The first value belongs to control 7 and the second to control 8, so they make no pair. The
    // capture starts again with control 8 at value 11.
    world->cc(7, 10);
    world->cc(8, 11);
    EXPECT_EQ(d->labelText(), QStringLiteral("None"));
    world->cc(8, 11);
    EXPECT_EQ(d->labelText(), QStringLiteral("None")) << "the same value twice is no movement";
    // A message without value between the two is passed over.
    world->send(midi({0xC0, 0x03}));
    // The 11 from before the program change still counts, so 12 completes the pair at once. Had
    // that message reset the capture, the label would still read "None" here.
    world->cc(8, 12);
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 08 0c"));
    // A pitch bend keeps its name in the label.
    world->send(midi({0xE0, 0x00, 0x10}));
    // A finished capture does not end listening: two more messages replace it. The value of a bend
    // is taken from its last data byte, so 0x10 followed by 0x20 is a movement and 0x20 goes into
    // the label.
    world->send(midi({0xE0, 0x00, 0x20}));
    EXPECT_EQ(d->labelText(), QStringLiteral("PB 20"));
    EXPECT_EQ(d->capturedCode(), 0xE000);
}

TEST_F(HotkeyInputDialogTest, CancelKeepsTheAssignmentWhateverWasCaptured) {
    make();
    // The code packs one control change: status 0xB0, controller 0x14 (20) and value 0x7F (127).
    // For a button function the value is part of the code, unlike for a slider.
    world->foot()->assignHotkey(HC::NextChannel, 0, 0xB0147F, "CC 14 7f", false);
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"));
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 14 7f"));
    // A button function needs one message only. The label changes to controller 0x1e (30) straight
    // away, which gives Cancel something to throw away.
    world->cc(30, 127);
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 1e 7f"));
    press(d, QStringLiteral("Cancel"));
    EXPECT_EQ(world->foot()->getHotkeyByFunction(HC::NextChannel, 0)->code, 0xB0147F);
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("CC 14 7f"));
    EXPECT_FALSE(world->manager().hasOnDataOverride());
}

TEST_F(HotkeyInputDialogTest, OkWithNothingCapturedKeepsTheAssignmentAndClearThenOkRemovesIt) {
    make();
    world->foot()->assignHotkey(HC::NextChannel, 0, 0xB0147F, "CC 14 7f", false);
    // The dialog opens with the current assignment in its label, so OK without input must not be
    // taken as a wish to have none. Only an explicit Clear leads to removal, as the second half
    // shows.
    press(learn(HotkeyCategory::Channels, QStringLiteral("Next Channel")), QStringLiteral("OK"));
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("CC 14 7f"));

    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"));
    press(d, QStringLiteral("Clear"));
    EXPECT_EQ(d->labelText(), QStringLiteral("None"));
    press(d, QStringLiteral("OK"));
    EXPECT_EQ(world->foot()->getHotkeyByFunction(HC::NextChannel, 0), nullptr);
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("None"));
}

TEST_F(HotkeyInputDialogTest, AButtonCodeMovesFromTheHotkeyThatHadIt) {
    make();
    world->foot()->assignHotkey(HC::PreviousChannel, 0, 0xB0147F, "CC 14 7f", false);
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"));
    // This is the very code Previous Channel holds, 0xB0147F. Storing it for Next Channel has to
    // take it away there, or one press would have two functions.
    world->cc(20, 127);
    press(d, QStringLiteral("OK"));
    EXPECT_EQ(shown(QStringLiteral("Previous Channel")), QStringLiteral("None"));
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("CC 14 7f"));
    // Learn mode is over, so the same message now runs its hotkey: the amp goes from channel 0 to
    // 1.
    world->cc(20, 127);
    EXPECT_EQ(world->amp->currentChannel(), 1);
}

TEST_F(HotkeyInputDialogTest, AKnobTakesEveryHotkeyOnItsControl) {
    make();
    // Two hotkeys sit on controller 7 with different value bytes, 7F and 00, and a third on
    // controller 8. A comparison of whole codes with the slider's 0xB00700 would find just the
    // second of them.
    world->foot()->assignHotkey(HC::NextChannel, 0, 0xB0077F, "CC 07 7f", false);
    world->foot()->assignHotkey(HC::PreviousChannel, 0, 0xB00700, "CC 07 00", false);
    world->foot()->assignHotkey(HC::DrumsStartStop, 0, 0xB0087F, "CC 08 7f", false);
    HotkeyInputDialog* d =
        learn(HotkeyCategory::EffectParameters, QStringLiteral("Amplifier Gain"));
    // Values 1 and 2 on controller 7 complete the slider capture. OK then clears what used that
    // controller whatever its value byte, and leaves controller 8 alone.
    world->cc(7, 1);
    world->cc(7, 2);
    press(d, QStringLiteral("OK"));
    EXPECT_EQ(world->foot()->getHotkeyByFunction(HC::NextChannel, 0), nullptr);
    EXPECT_EQ(world->foot()->getHotkeyByFunction(HC::PreviousChannel, 0), nullptr);
    EXPECT_NE(world->foot()->getHotkeyByFunction(HC::DrumsStartStop, 0), nullptr);
}

TEST_F(HotkeyInputDialogTest, AFootSwitchLeavesItsReleaseInTheDialog) {
    make();
    HotkeyInputDialog* d = learn(HotkeyCategory::Drums, QStringLiteral("Start/Stop"));
    // Press and release are two complete button inputs, and the later one wins: value 0 replaces
    // 127, so the stored code ends in 00. Controller 64 is 0x40.
    world->cc(64, 127);
    world->cc(64, 0);
    world->send(midi({0x90, 0x3C, 0x00}));  // a released note does not overwrite it
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 40 00"));
    // Input of another controller is not this dialog's.
    world->key(0x00070004, QStringLiteral("A"));
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 40 00"));
    press(d, QStringLiteral("OK"));
    EXPECT_EQ(world->foot()->getHotkeyByFunction(HC::DrumsStartStop, 0)->code, 0xB04000);
}

TEST_F(HotkeyInputDialogTest, KeysTypedInTheDialogAreLearntAndExecuteNothing) {
    make();
    // Enter gets a hotkey that would select channel 4. If the dialog let the key through to normal
    // handling, selectedChannel() would no longer be 0 further down.
    world->keyboard().assignHotkey(HC::ChannelByIndex, 4, 0x00070028, "Enter", false);
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"),
                                 world->manager().hidController());
    ASSERT_NE(d, nullptr);
    key(d, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(d->labelText(), QStringLiteral("A"));
    // 458756 is 0x00070004: HID usage page 7, the keyboard page, with usage 4 for A.
    EXPECT_EQ(d->capturedCode(), 458756);
    // With the native scan code of the key (an X11 key code), the same usage.
    const HidKey viaScanCode = HidKeyMap::fromKeyEvent(
        QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, QStringLiteral("a")),
        true);
    EXPECT_EQ(viaScanCode.usage, 458756u);
    // Learnt, the keys go on to OK; Tab back to the field learns another, Enter too.
    key(d->focusWidget(), Qt::Key_Tab, QString());
    ASSERT_EQ(d->focusWidget(), d->labelField());
    // The focus is back on the field, so Return is learnt here. On OK the same key would have
    // stored A and closed the dialog.
    key(d, Qt::Key_Return, QString());
    EXPECT_EQ(d->capturedCode(), 0x00070028);
    EXPECT_EQ(d->labelText(), QStringLiteral("Enter"));
    EXPECT_EQ(world->device().selectedChannel(), 0) << "Enter's hotkey did not run";
    press(d, QStringLiteral("OK"));
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("Enter"));
}

// Every key is an input while the field listens, so a keyboard user reaches the
// buttons by learning a key: the focus then goes on to OK, where Enter stores it.
TEST_F(HotkeyInputDialogTest, AKeyLearntTakesTheFocusToOkWhereEnterStoresIt) {
    make();
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"),
                                 world->manager().hidController());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->focusWidget(), d->labelField()) << "the field listens from the start";
    EXPECT_TRUE(d->listening());
    // Tab is an input like any other key.
    key(d->focusWidget(), Qt::Key_Tab, QString());
    EXPECT_EQ(d->labelText(), QStringLiteral("Tab"));
    ASSERT_EQ(d->focusWidget(), d->okButton()) << "learnt: on to OK";
    // The window then shows the mark there, though the dialog was opened with a click.
    EXPECT_TRUE(d->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_FALSE(d->listening());

    // Among the buttons the keys are theirs: Shift+Tab, then Enter on Clear clears.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    // Two steps back are needed because another button lies between OK and Clear.
    QApplication::sendEvent(d->focusWidget(), &back);
    QApplication::sendEvent(d->focusWidget(), &back);
    ASSERT_EQ(d->focusWidget(), d->button(QStringLiteral("Clear")));
    key(d->focusWidget(), Qt::Key_Return, QString());
    EXPECT_EQ(d->labelText(), QStringLiteral("None")) << "Enter pressed Clear, not learnt";

    // Back to the field: the next key is learnt and Enter on OK stores it.
    QApplication::sendEvent(d->focusWidget(), &back);
    ASSERT_EQ(d->focusWidget(), d->labelField());
    key(d->focusWidget(), Qt::Key_B, QStringLiteral("b"));
    ASSERT_EQ(d->focusWidget(), d->okButton());
    // OK has the focus, so this Return presses it and the captured B is what gets stored.
    key(d->focusWidget(), Qt::Key_Return, QString());
    widget_events::flushDeletes();
    EXPECT_EQ(openDialog<HotkeyInputDialog>(), nullptr) << "OK closed it";
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("B"));
    EXPECT_EQ(world->keyboard().getHotkeyByFunction(HC::NextChannel, 0)->code, 0x00070005);
}

// A foot controller's dialog learns no keys: they reach the buttons from the start.
TEST_F(HotkeyInputDialogTest, AFootControllersDialogLeavesTheKeysToItsButtons) {
    make();
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->listening());
    ASSERT_EQ(d->focusWidget(), d->okButton());
    // Learning MIDI does not depend on the focus. It stays on OK, so the Return that follows
    // stores the new code.
    world->cc(0x40, 127);
    EXPECT_EQ(d->labelText(), QStringLiteral("CC 40 7f"));
    key(d->focusWidget(), Qt::Key_Return, QString());
    widget_events::flushDeletes();
    EXPECT_EQ(openDialog<HotkeyInputDialog>(), nullptr);
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("CC 40 7f"));
}

// Escape is no key to learn: it is the keyboard's way out, as Cancel.
TEST_F(HotkeyInputDialogTest, EscapeLeavesTheDialogAndKeepsTheAssignment) {
    make();
    world->keyboard().assignHotkey(HC::NextChannel, 0, 0x00070004, "A", false);
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"),
                                 world->manager().hidController());
    ASSERT_NE(d, nullptr);
    // Something must be captured first, otherwise keeping "A" would prove nothing: Escape has to
    // drop the learnt Enter.
    key(d, Qt::Key_Return, QString());
    EXPECT_EQ(d->capturedCode(), 0x00070028);
    key(d, Qt::Key_Escape, QString());
    widget_events::flushDeletes();
    EXPECT_EQ(openDialog<HotkeyInputDialog>(), nullptr);
    EXPECT_FALSE(world->manager().hasOnDataOverride()) << "learn mode ends with the dialog";
    EXPECT_EQ(shown(QStringLiteral("Next Channel")), QStringLiteral("A"));
}

TEST_F(HotkeyInputDialogTest, KeysGoThroughTheMainScreensKeyHook) {
    make();
    // Installs itself as the key sink for as long as it lives and unsets the sink on destruction,
    // so no pointer to this local object outlives the test. It has to exist before the key is
    // sent. It only records the key and passes nothing to the dialog, which is why the label stays
    // at "None".
    struct Recorder final : HidKeySink {
        Recorder() { HidKeySink::setInstance(this); }
        ~Recorder() override { HidKeySink::setInstance(nullptr); }
        bool onHIDData(const HidKey& key) override {
            keys.push_back(key);
            return true;
        }
        std::vector<HidKey> keys;
    } recorder;
    HotkeyInputDialog* d = learn(HotkeyCategory::Channels, QStringLiteral("Next Channel"),
                                 world->manager().hidController());
    ASSERT_NE(d, nullptr);
    key(d, Qt::Key_A, QStringLiteral("a"));
    ASSERT_EQ(recorder.keys.size(), 1u);
    EXPECT_EQ(recorder.keys[0].usage, 458756u);
    EXPECT_EQ(d->labelText(), QStringLiteral("None")) << "the hook, not the dialog, decides";
}

}  // namespace
