/*
 * Tests what follows when the preset editor's actions are used: saving to the device or the
 * library, renaming cabinets, tapping a tempo, choosing effects, being covered by a playing track,
 * and fitting its dialogs on small screens. The tests act on the real widgets, then look for the
 * result in the parameters, the packets sent to the simulated amplifier, the undo history and the
 * files. Delays run on a test clock moved by hand, while file writes run in the background and
 * must be waited for before a file is read. The preset library, preferences and notices are shared
 * single instances, so some tests drain or reset them first.
 */
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/presetEditor/EditorWorld.h"
#include "UI/popups/InputDialog.h"
#include "UI/popups/QRExportDialog.h"
#include "UI/popups/SavePresetDialog.h"
#include "UI/popups/SelectPresetDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/AppBarTitle.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/RoundedIconButton.h"
#include "UI/widgets/common/ScrollParent.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/common/VerticalThickSlider.h"
#include "UI/widgets/presets/EqualizerEditor.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "audio/setlist_player/PresetAutomationState.h"
#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/effects/Cabinet.h"
#include "bluetooth/devices/value_formatters/TempoFormatter.h"
#include "platform/FileRewriter.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "support/DataFiles.h"
#include "support/StuckDisk.h"

namespace {

using namespace widget_events;

// Gives the last visible AppDialog in the order in which Qt lists the top-level windows, or null
// if there is none. It suits the moments when one dialog is open; with a confirmation over another
// dialog, dialogTitled tells the two apart.
AppDialog* newestDialog() {
    AppDialog* last = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) last = d;
    return last;
}

// Finds a visible dialog by its exact title, for a question that lies over a dialog still open
// beneath it. Null if no visible dialog has that title.
AppDialog* dialogTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AppDialog*>(w);
            d && d->isVisible() && d->titleLabel()->text() == title)
            return d;
    return nullptr;
}

TEST_F(EditorTest, SaveToDeviceAsksFirstAndStoresTheChannel) {
    connect(PlugAir);
    world.control().setMasterVolume(60);
    // Forgets the packets sent by connecting and by the volume change, so the list read below
    // holds only those of the save.
    world.clearWritten();
    editor().saveToDeviceButton()->click();
    AppDialog* confirm = newestDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->titleLabel()->text(), "Save preset to device");
    EXPECT_TRUE(confirm->findChild<QLabel*>() != nullptr);
    bool asks = false;
    // The question may be in whichever label, the title being one of them, so all are searched.
    for (QLabel* l : confirm->findChildren<QLabel*>()) asks |= l->text() == "Are you sure?";
    EXPECT_TRUE(asks);
    ASSERT_NE(confirm->button("Save"), nullptr);
    confirm->button("Save")->click();
    // The time is moved on so that whatever the save sends with a delay has gone out before the
    // stores are counted.
    world.clock.advance(500);
    EXPECT_EQ(amp->stores(), 1);
    // The amplifier level goes out at full volume before the store.
    const QStringList sent = packetTexts(world.written());
    // indexOf gives -1 if the store was not sent and 0 if it was sent first, so a value of at
    // least 1 shows both that it was sent and that something went before it.
    const int store = int(sent.indexOf("CC 127=126"));
    ASSERT_GE(store, 1) << sent.join(", ").toStdString();
}

TEST_F(EditorTest, SaveToDeviceCancelledSendsNothing) {
    connect(RoduVod);
    world.clearWritten();
    editor().savePresetToDevice();
    newestDialog()->button("Cancel")->click();
    // Waits as long as the test of a confirmed save does, so a packet sent late would be caught
    // too.
    world.clock.advance(500);
    EXPECT_EQ(amp->stores(), 0);
    EXPECT_TRUE(world.written().empty());
}

// Loads the preset library before each test and wraps opening, filling and closing the "save as"
// dialog, so that the tests can go through it in a few lines.
class SaveAsPresetTest : public EditorTest {
protected:
    SaveAsPresetTest() { loadLibrary(); }
    // Guarded from the start: the dialog may be gone by the time a test looks again (a
    // wait that runs the event loop deletes a dialog that has closed).
    QPointer<SavePresetDialog> open() { return editor().savePresetAs(); }
    // Runs the event loop until the dialog is hidden or destroyed, for at most 5000 ms. Both ends
    // count, because the QPointer turns null once the dialog is deleted.
    bool closed(const QPointer<SavePresetDialog>& d) {
        return spinUntil([&] { return !d || !d->isVisible(); }, 5000);
    }
    // Saves the channel through the dialog; true once the dialog has closed.
    bool saveAs(const QString& category, const QString& name) {
        QPointer<SavePresetDialog> d = open();
        d->categoryField()->setText(category);
        d->nameField()->setText(name);
        // Fit for a new name only: for a preset that exists the dialog stays open behind its
        // overwrite question, and closed() gives false after its full wait.
        d->trySave();
        return closed(d);
    }
};

TEST_F(SaveAsPresetTest, EmptyFieldsAreRefused) {
    chooseModel(RoduVod);
    QPointer<SavePresetDialog> d = open();
    d->trySave();
    EXPECT_EQ(d->categoryError()->text(), "Please enter preset category");
    EXPECT_EQ(d->nameError()->text(), "Please enter preset name");
    EXPECT_TRUE(d->isVisible());
    // Checked as the user types from then on; blanks count as text.
    d->categoryField()->setText(" ");
    // QLineEdit emits textEdited only for edits by the user and not for setText, so the signal is
    // raised by hand to stand for typing.
    Q_EMIT d->categoryField()->textEdited(" ");
    EXPECT_TRUE(d->categoryError()->isHidden());
}

TEST_F(SaveAsPresetTest, ErrorLinesGrowTheDialogInsteadOfHidingTheNameField) {
    chooseModel(RoduVod);
    QPointer<SavePresetDialog> d = open();
    // Lets the first layout settle, so that the height taken here is the one the dialog has on
    // screen.
    QApplication::processEvents();
    const int before = d->height();
    d->trySave();
    QApplication::processEvents();
    EXPECT_GT(d->height(), before);
    // A maximum of 0 means there is nothing to scroll: the added height holds both error lines and
    // the fields.
    EXPECT_EQ(d->contentScroll()->verticalScrollBar()->maximum(), 0);
}

TEST_F(SaveAsPresetTest, StoresTheChannelAndMakesItTheLoadedPreset) {
    chooseModel(RoduVod);
    ASSERT_TRUE(saveAs("Rock", "Lead"));
    // The library is written in the background, so the file is complete only once the writers are
    // idle.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    const QByteArray file = readFileBytes(world.data.file("presets.json"));
    EXPECT_TRUE(file.contains("\"Rock\"")) << file.toStdString();
    EXPECT_TRUE(file.contains("\"Lead\""));
    EXPECT_EQ(AppBarTitle::titleFor(world.control().presetName()), "Lead - Tonewell");
    const QString uuid = world.control().presetUuid();
    // The window and the library must name the same preset, or a later save would not find the one
    // it started from.
    EXPECT_EQ(PresetsStorage::instance().findPreset("Lead", "Rock")->uuid(), uuid);

    // Again: it starts from the loaded preset, asks, and keeps the uuid.
    QPointer<SavePresetDialog> again = open();
    EXPECT_EQ(again->categoryField()->text(), "Rock");
    EXPECT_EQ(again->nameField()->text(), "Lead");
    again->trySave();
    // Looked up by title, since the save dialog is still open under the question.
    AppDialog* confirm = dialogTitled("Confirm");
    ASSERT_NE(confirm, nullptr);
    bool asks = false;
    for (QLabel* l : confirm->findChildren<QLabel*>())
        asks |= l->text() == "Overwrite existing preset?";
    EXPECT_TRUE(asks);
    confirm->button("Cancel")->click();
    EXPECT_TRUE(again->isVisible()) << "Cancel keeps the save dialog open";
    again->trySave();
    dialogTitled("Confirm")->button("Overwrite")->click();
    ASSERT_TRUE(closed(again));
    // Overwriting keeps the identity of the preset: the uuid is the one of the first save, and no
    // second category has appeared.
    EXPECT_EQ(world.control().presetUuid(), uuid);
    EXPECT_EQ(PresetsStorage::instance().categories().size(), 1u);
}

// A category picked from the list, by a tap or by Enter on it, fills the field and is
// checked as a typed one: the refusal of the empty field goes.
TEST_F(SaveAsPresetTest, PickingACategoryFillsTheFieldAndTakesItsErrorAway) {
    chooseModel(RoduVod);
    // Stored straight into the library, so the list holds exactly one category to pick.
    PresetsStorage::instance().savePreset(model().presetToJson(), "Solo", "Blues");
    for (const bool byKeyboard : {false, true}) {
        SCOPED_TRACE(byKeyboard ? "Enter on the category" : "a tap on the category");
        QPointer<SavePresetDialog> d = open();
        // Qt gives the keyboard focus only to widgets of the active window, so without this the
        // setFocus and the Enter below would miss the list.
        QApplication::setActiveWindow(d);
        d->categoryField()->clear();
        d->nameField()->setText("Keep");
        // Refused first, so that there is an error line for the pick to take away.
        d->trySave();
        ASSERT_EQ(d->categoryError()->text(), "Please enter preset category");
        QListWidget* list = d->categoryList();
        ASSERT_EQ(list->count(), 1);
        if (byKeyboard) {
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            // The signal a tap on the item raises, without having to work out where the item lies.
            Q_EMIT list->itemClicked(list->item(0));
        }
        EXPECT_EQ(d->categoryField()->text(), "Blues");
        // Picking a category must leave a name already typed as it is.
        EXPECT_EQ(d->nameField()->text(), "Keep");
        EXPECT_TRUE(d->categoryError()->isHidden()) << d->categoryError()->text().toStdString();
        EXPECT_TRUE(d->isVisible()) << "picking is not saving";
        // Closed here so that the second pass opens a dialog of its own.
        d->buttons()[0]->click();
        ASSERT_TRUE(closed(d));
    }
}

// After a preset saved in "Home" the dialog opens on "Home": what is typed there replaces
// it, as Tab into the name field replaces the name, and the preset lands in the category
// typed, not in "HomeLive".
TEST_F(SaveAsPresetTest, TypingOverTheCategoryAndNameItStartsFromReplacesThem) {
    chooseModel(RoduVod);
    ASSERT_TRUE(saveAs("Home", "Clean"));

    QPointer<SavePresetDialog> d = open();
    QApplication::setActiveWindow(d);
    ASSERT_EQ(d->focusWidget(), d->categoryField());
    EXPECT_EQ(d->categoryField()->selectedText(), "Home");
    // Types into whichever widget has the focus, not into a named field, so the test also fails if
    // the focus goes astray.
    const auto type = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };
    type("Live");
    // Tabbing into a QLineEdit selects all its text, so the next keys replace the name "Clean"
    // instead of adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->nameField());
    type("Lead");
    EXPECT_EQ(d->categoryField()->text(), "Live");
    EXPECT_EQ(d->nameField()->text(), "Lead");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(closed(d));
    EXPECT_TRUE(PresetsStorage::instance().findPreset("Lead", "Live"));
    // "Home" stays because "Clean" is still in it. Had the typing been added to the old text,
    // "HomeLive" would be listed here.
    EXPECT_EQ(PresetsStorage::instance().categoryNames(), (QStringList{"Home", "Live"}));
}

// The library holds the preset once it is saved, whether or not its file could be
// written: the dialog must agree (staying open, its Save would ask to overwrite it), the
// failure is told once, by the library, and the preset reaches the file once the folder
// takes writes again.
TEST_F(SaveAsPresetTest, AFailedWriteClosesTheDialogIsToldOnceAndThePresetReachesTheFileLater) {
    chooseModel(RoduVod);
    // A folder where the file should go: the write cannot replace it.
    ASSERT_TRUE(QDir(world.data.path()).mkpath("presets.json/x"));
    // Takes out notices left from before, so that the count below is of this save alone.
    UserNotices::instance().take();
    QPointer<SavePresetDialog> d = open();
    // Fetched while the dialog lives: it may be deleted by the time the window is searched for a
    // snack bar.
    QWidget* window = d->parentWidget()->window();
    d->categoryField()->setText("Rock");
    d->nameField()->setText("Lead");
    d->trySave();
    ASSERT_TRUE(closed(d));
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // Delivers what the finished write may have queued for the main thread before the notices are
    // read.
    QApplication::processEvents();
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text,
              "The preset library could not be saved: Is a directory. The changes are kept and "
              "saving is tried again, and at quit.");
    EXPECT_EQ(SnackBar::current(window), nullptr) << "the failure is told once";
    // The preset is in memory under the uuid the window shows, although nothing has reached the
    // disk yet.
    EXPECT_TRUE(PresetsStorage::instance().presetExists("Lead", "Rock"));
    EXPECT_EQ(PresetsStorage::instance().findPreset("Lead", "Rock")->uuid(),
              world.control().presetUuid());

    // With the folder gone a file can take the path again, so the write that was kept back can now
    // succeed without another save by the user.
    ASSERT_TRUE(QDir(world.data.file("presets.json")).removeRecursively());
    ASSERT_TRUE(FileRewriter::finishAllWrites(10000));  // the quit
    const QByteArray file = readFileBytes(world.data.file("presets.json"));
    EXPECT_TRUE(file.contains("\"Lead\"")) << file.toStdString();
}

// A disk that does not answer must not hold the dialog open with nothing said while the
// window already shows the preset: the dialog closes, and the wait is told.
TEST_F(SaveAsPresetTest, OnADiskThatDoesNotAnswerTheDialogClosesAndTheWaitIsTold) {
    chooseModel(RoduVod);
    // Earlier writes are let through before the disk is blocked, so the write caught below is the
    // one of this save.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    UserNotices::instance().take();
    // Holds writes back until release() is called, so the states before and after the disk answers
    // can be checked one by one.
    StuckDisk disk;
    QPointer<SavePresetDialog> d = open();
    d->categoryField()->setText("Rock");
    d->nameField()->setText("Lead");
    d->trySave();
    // Makes sure the write has begun and is being held; otherwise the dialog could be seen closing
    // before there was a write to wait for.
    ASSERT_TRUE(disk.waitForWrite());
    EXPECT_TRUE(closed(d)) << "closed while the write still waits";
    EXPECT_TRUE(PresetsStorage::instance().presetExists("Lead", "Rock"));
    EXPECT_EQ(AppBarTitle::titleFor(world.control().presetName()), "Lead - Tonewell");
    // The wait is told by the test clock, so moving it by the limit brings the notice without a
    // real delay.
    world.clock.advance(FileRewriter::kSlowWriteMs);
    auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].text.startsWith("The disk of the data folder has not answered"))
        << notices[0].text.toStdString();

    disk.release();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // The first take() emptied the list, so the single notice here is the one that follows the
    // release.
    notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "The disk answered: the preset library is saved.");
    EXPECT_TRUE(readFileBytes(world.data.file("presets.json")).contains("\"Lead\""));
}

TEST_F(EditorTest, CabinetNamesOfTheVoroveDaduAirAreTheUsers) {
    connect(PlugAir);
    editor();
    editSlot("cabinet");
    ASSERT_NE(sliders().renameButton(), nullptr);
    sliders().renameButton()->click();
    auto* input = qobject_cast<InputDialog*>(newestDialog());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->titleLabel()->text(), "Set cabinet name");
    input->field()->setText("MyCab");
    input->confirmButton()->click();
    EXPECT_EQ(selector().effectNameLabel()->text(), "MyCab");
    // The name goes to the preferences file in the background, so the file is read only after the
    // write has ended.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_TRUE(readFileBytes(world.data.file("prefs.json")).contains("\"customCabinets\""));

    // After a restart the name is read back from the file.
    auto* cab = dynamic_cast<Cabinet*>(preset().selectedEffect(slotOf("cabinet")));
    ASSERT_NE(cab, nullptr);
    // Drops the preferences held in memory. The new instance loads its file in the background, so
    // the name may be asked for only once isLoaded() is true.
    SharedPrefs::resetForTests();
    SharedPrefs& prefs = SharedPrefs::instance();
    ASSERT_TRUE(spinUntil([&] { return prefs.isLoaded(); }));
    EXPECT_EQ(cab->name(), "MyCab");

    sliders().resetNameButton()->click();
    // Without a name of the user's the cabinet falls back to its built-in one, and the label on
    // the page must follow at once.
    EXPECT_EQ(cab->name(), cab->builtInName());
    EXPECT_EQ(selector().effectNameLabel()->text(), cab->builtInName());
}

TEST_F(EditorTest, TheRenameBlockIsOnlyOnTheVoroveDaduAirsCabinet) {
    // The second row shows that the model alone does not bring the block, and the third that the
    // cabinet slot alone does not: both are needed.
    const struct {
        EditorModel model;
        const char* key;
        bool block;
    } cases[] = {{PlugAir, "cabinet", true}, {PlugAir, "amp", false}, {RoduVod, "cabinet", false}};
    for (const auto& c : cases) {
        // The editor of the case before goes first, so that each case looks at one built for its
        // own model.
        _editor.reset();
        chooseModel(c.model);
        editSlot(c.key);
        EXPECT_EQ(sliders().renameButton() != nullptr, c.block) << c.key;
    }
}

TEST_F(EditorTest, UserCabinetNamesReadFromARodavaZeduRuDOAreListed) {
    // The callback puts a named user IR into the first place of the simulated device, for the app
    // to read when it connects.
    connect(LiteMk2, [&] { pro->userIRs[0] = {true, "My IR"}; });
    editor();
    editSlot("cabinet");
    QStringList rows;
    for (const auto& e : selector().effectEntries()) rows << e.text;
    // The entry is looked for with the end of its number, ". My IR", and must be there exactly
    // once.
    EXPECT_TRUE(rows.filter(QStringLiteral(". My IR")).size() == 1)
        << rows.join(", ").toStdString();
}

TEST_F(EditorTest, TapTempoSetsADelayTimeFromTheTaps) {
    // The label is expected in BPM below, so the unit is fixed here and not left to a stored
    // preference.
    SharedPrefs::instance().setInt("timeUnit", 0);
    connect(RoduVod);
    editor();
    editSlot("delay");
    const int slot = slotOf("delay");
    // A delay whose times reach half a second.
    Parameter* time = nullptr;
    // Tries 0.5 s on each tempo parameter by turning it into a percentage and back. A range that
    // cannot hold half a second does not return the same time within 1e-9, so that parameter is
    // passed over. The outer loop ends with the first delay that has a match.
    const auto& delays = preset().getEffectsForSlot(slot);
    for (int i = 0; i < int(delays.size()) && !time; ++i)
        for (Parameter* p : delays[size_t(i)]->parameters())
            if (const TempoFormatter* t = p->formatter()->asTempo();
                t && std::abs(t->percentageToTime(t->timeToPercentage(0.5)) - 0.5) < 1e-9) {
                selector().setSelectedEffect(i);
                time = p;
            }
    ASSERT_NE(time, nullptr);
    // Choosing the delay may itself be a step, so the history is emptied for the counts below to
    // start at 0.
    changes().clear();
    QPushButton* tap = sliders().tapButton();
    ASSERT_NE(tap, nullptr);
    const double before = time->value();
    tap->click();
    EXPECT_EQ(changes().historySize(), 0u) << "one tap sets nothing";
    // Taps 500 ms apart make 60000 / 500 = 120 beats a minute, which is a delay time of 0.5 s.
    world.clock.advance(500);
    tap->click();
    EXPECT_DOUBLE_EQ(time->value(), time->formatter()->asTempo()->timeToPercentage(0.5));
    EXPECT_EQ(time->label(), "120.00 BPM");
    // The new time must also have reached the amplifier: the last value it got on this control is
    // the one the parameter holds.
    EXPECT_EQ(amp->lastControlValue(time->midiCC()), time->midiValue());
    EXPECT_EQ(changes().historySize(), 1u);
    // A pause over the limit starts a new series: the next tap sets nothing.
    world.clock.advance(DelayTapTimer::maxPauseMs + 1);
    tap->click();
    EXPECT_EQ(changes().historySize(), 1u);
    // The two taps made one step, so a single undo brings back the time from before them.
    editor().undo();
    EXPECT_DOUBLE_EQ(time->value(), before);
}

TEST_F(EditorTest, SwitchParametersAreTogglesAndEachPressIsOneStep) {
    connect(RoduVod);
    editor();
    // Goes along the chain to the first parameter shown as a switch, tests that one and returns.
    // The skip at the end is reached only if no slot has any.
    for (int slot = 0; slot < model().effectsChainLength(); ++slot) {
        selector().selectSlot(slot);
        for (Parameter* p : preset().selectedEffect(slot)->parameters()) {
            ModeControl* mode = sliders().modeControl(p->name());
            if (!mode) continue;
            // Picks the position that is not marked: 1 if the mark is on 0, otherwise 0.
            const int other = mode->markedIndex() == 0 ? 1 : 0;
            mode->button(other)->click();
            EXPECT_EQ(changes().historySize(), 1u);
            // The control is looked up again after each change and not kept, since the press or
            // the undo may have built the controls anew.
            EXPECT_EQ(sliders().modeControl(p->name())->markedIndex(), other);
            editor().undo();
            EXPECT_EQ(sliders().modeControl(p->name())->markedIndex(), 1 - other);
            return;
        }
    }
    GTEST_SKIP() << "no switch parameter on this model";
}

TEST_F(EditorTest, ChoosingAnAmplifierChoosesItsCabinetWhenTheUserWantsIt) {
    // Only the number 0 turns the following off. A preference that is absent, or is the text "0"
    // and not a number, counts as the default, which is on.
    const struct {
        const char* name;
        std::optional<Json> pref;
        bool cabinetFollows;
    } cases[] = {
        {"absent", std::nullopt, true},
        {"1", Json(1), true},
        {"0", Json(0), false},
        {"wrong type", Json("0"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _editor.reset();
        chooseModel(RoduVod);
        changes().clear();
        // The value stays set for the cases after it, so the case without a preference has to come
        // first.
        if (c.pref) SharedPrefs::instance().setValue("changeCabs", *c.pref);
        const int ampSlot = model().amplifierSlotIndex();
        const int cabSlot = model().cabinetSlotIndex();
        selector().selectSlot(ampSlot);
        const auto& amps = preset().getEffectsForSlot(ampSlot);
        // An amplifier whose own cabinet is not the one selected now.
        const int cabBefore = preset().getSelectedEffectForSlot(cabSlot);
        int choice = -1, cabFor = -1;
        // Looks for the first amplifier that is not selected and whose own cabinet is not selected
        // either. With either one already in place, a cabinet that followed could not be told from
        // one that stayed.
        for (int i = 0; i < int(amps.size()) && choice < 0; ++i) {
            auto* a = dynamic_cast<Amplifier*>(amps[size_t(i)]);
            // defaultCab() is not a position in the slot's list, so it is translated into one
            // before it is compared with the selection. An entry that is no Amplifier gets -1 and
            // is left out by the test below.
            const int cab = a ? preset().getEffectArrayIndexFromNuxIndex(
                                    preset().getFXIDFromSlot(cabSlot), a->defaultCab())
                              : -1;
            if (a && cab != cabBefore && i != preset().getSelectedEffectForSlot(ampSlot)) {
                choice = i;
                cabFor = cab;
            }
        }
        ASSERT_GE(choice, 0);
        const int ampBefore = preset().getSelectedEffectForSlot(ampSlot);
        selector().setSelectedEffect(choice);
        EXPECT_EQ(preset().getSelectedEffectForSlot(ampSlot), choice);
        EXPECT_EQ(preset().getSelectedEffectForSlot(cabSlot),
                  c.cabinetFollows ? cabFor : cabBefore);
        EXPECT_EQ(model().selectedSlot(), ampSlot) << "the cabinet does not move the edited slot";
        editor().undo();
        EXPECT_EQ(preset().getSelectedEffectForSlot(ampSlot), ampBefore);
        EXPECT_EQ(preset().getSelectedEffectForSlot(cabSlot), cabBefore)
            << "one undo takes back both";
    }
}

TEST_F(EditorTest, TheEqualizerSlotShowsItsBandsAndADragIsOneStep) {
    connect(RoduVod);
    editor();
    editSlot("eq");
    const int slot = slotOf("eq");
    ASSERT_TRUE(selector().effectEditor()->showsEqualizer());
    EqualizerEditor* eq = selector().effectEditor()->equalizerEditor();
    const int n = int(preset().selectedEffect(slot)->parameters().size());
    EXPECT_EQ(eq->bandCount(), n);
    VerticalThickSlider* band = eq->band(1);
    Parameter* p = preset().selectedEffect(slot)->parameters()[1];
    const double before = p->value();
    // The drag starts in the middle of the band and goes up in four moves of 6 pixels, 24 in all.
    // Widget coordinates grow downwards, so a smaller y has to raise the value.
    QPointF at(band->width() / 2.0, band->height() / 2.0);
    press(band, at);
    for (int i = 0; i < 4; ++i) {
        at.ry() -= 6;
        move(band, at);
    }
    release(band, at);
    EXPECT_GT(p->value(), before);
    // The four moves between press and release are one step in the history, so one undo takes back
    // the whole drag.
    EXPECT_EQ(changes().historySize(), 1u);
    editor().undo();
    EXPECT_DOUBLE_EQ(p->value(), before);
}

TEST(EqualizerEditorLayout, BandColoursAndScrolling) {
    // The first band has a colour of its own when there are 11 bands; with 6 bands it is blue like
    // the others.
    EXPECT_EQ(EqualizerEditor::bandColor(0, 11, true), QColor(0xFF, 0xC1, 0x07));
    EXPECT_EQ(EqualizerEditor::bandColor(1, 11, true), AppColors::blue);
    EXPECT_EQ(EqualizerEditor::bandColor(0, 6, true), AppColors::blue);
    const QColor off = EqualizerEditor::bandColor(0, 6, false);
    // Bands of an equalizer that is off are told by a paler colour, so the saturation is compared
    // and not an exact shade.
    EXPECT_LT(off.hslSaturationF(), AppColors::blue.hslSaturationF());
}

// Both wide bars come to 60, and even a bar 12 wide still gets 10. In between the height goes with
// the width: 300 for nine slots gives 40, and 200 for seven gives 33.
TEST(EffectChainBarLayout, HeightFollowsTheBarsOwnWidth) {
    const struct {
        int width, slots, height;
    } cases[] = {{500, 9, 60}, {300, 9, 40}, {12, 9, 10}, {900, 7, 60}, {200, 7, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(EffectChainBar::barHeight(c.width, c.slots), c.height) << c.width;
}

TEST(ScrollParentRule, OverscrollOfTheListMovesTheDialog) {
    // In the rows that move freely the next value is p - o, held to m at most: 100 and -30 give
    // 130, or 120 where m is 120, and 100 and 30 give 70. The first row is the exception: 10 and
    // -30 give 0, not 40.
    const struct {
        double p, m, o, next;
    } cases[] = {
        {10, 300, -30, 0},     // past the top, reaching the bottom end: snapped there
        {100, 300, -30, 130},  // past the top: the content moves down
        {100, 120, -30, 120},  // no further than the largest offset
        {100, 300, 30, 70},    // past the bottom: the content moves up
        {0, 300, 0, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ScrollParent::nextOffset(c.p, c.m, c.o), c.next);
}

// A setlist player in a test's hands.
class FakePlayer : public PresetAutomationState {
public:
    // The player is the shared instance for just as long as it lives, so a test declares it before
    // the editor it is to act on.
    FakePlayer() { PresetAutomationState::setInstance(this); }
    ~FakePlayer() override { PresetAutomationState::setInstance(nullptr); }
    bool isPlaying() const override { return playing; }
    bool hasAutomation() const override { return automation; }
    // Goes false as soon as the changes are bypassed, which is what lets the editor uncover itself
    // while the track plays on.
    bool presetChangeEventsAvailable() const override { return events && !bypassed; }
    // Sets the flag and tells no listener, so a notice that goes away after the click does so by
    // the editor's own doing.
    void bypassPresetChanges() override { bypassed = true; }
    // Stores all three values before listeners are told, so none of them sees a mixture of two
    // states. The bypass flag is left as it is.
    void set(bool play, bool hasTrack, bool withEvents) {
        playing = play;
        automation = hasTrack;
        events = withEvents;
        notifyListeners();
    }
    bool playing = false, automation = false, events = false, bypassed = false;
};

TEST_F(EditorTest, APlayingTrackWithPresetEventsCoversTheEditorUntilBypass) {
    FakePlayer player;
    chooseModel(RoduVod);
    // The editor is covered while the player runs and either preset events are available or no
    // track is open. A track at rest never covers it, whatever it contains.
    const struct {
        const char* name;
        bool play, track, events, covered;
    } cases[] = {
        {"stopped", false, true, true, false},
        {"playing a track with preset events", true, true, true, true},
        {"playing a track without them", true, true, false, false},
        {"playing with no track open", true, false, false, true},
    };
    // The last case leaves the player running with no track open, which is the state the first
    // click on bypass below starts from.
    for (const auto& c : cases) {
        player.set(c.play, c.track, c.events);
        EXPECT_EQ(editor().trackEventsBlock() != nullptr, c.covered) << c.name;
    }
    // Bypass without a track only rebuilds: the layer stays.
    editor().trackEventsBlock()->bypassButton()->click();
    EXPECT_FALSE(player.bypassed);
    EXPECT_NE(editor().trackEventsBlock(), nullptr);
    player.set(true, true, true);
    ASSERT_NE(editor().trackEventsBlock(), nullptr);
    EXPECT_EQ(editor().trackEventsBlock()->notice()->text(),
              "The parameters are driven by the currently playing Jam Track!");
    editor().trackEventsBlock()->bypassButton()->click();
    EXPECT_TRUE(player.bypassed);
    EXPECT_EQ(editor().trackEventsBlock(), nullptr);
}

// The jam track's preset changes arrive while the notice covers the editor: what it
// blurs is the editor as it is now, pictured again once the editor has settled after a
// change, 100 ms later, and once for a burst of changes.
TEST_F(EditorTest, TheNoticeBlursTheEditorAsItIsAfterItChangesUnderIt) {
    FakePlayer player;
    connect(RoduVod);
    editor();
    player.set(true, true, true);
    TrackEventsBlockInfo* block = editor().trackEventsBlock();
    ASSERT_NE(block, nullptr);
    // Lets any picture still due after the notice opened be taken, so that "before" is a settled
    // one.
    world.clock.advance(TrackEventsBlockInfo::regrabDelayMs);
    QApplication::processEvents();
    // Compared as images, pixel by pixel, since QPixmap has no comparison of its own.
    const QImage before = block->backdrop().toImage();
    ASSERT_FALSE(before.isNull());

    // The track switches channels twice, as its events would.
    model().setSelectedChannel(2, false, true, false);
    model().setSelectedChannel(3, false, true, false);
    QApplication::processEvents();
    // One millisecond short of the delay the old picture must still be there; the last millisecond
    // brings the new one.
    world.clock.advance(TrackEventsBlockInfo::regrabDelayMs - 1);
    EXPECT_EQ(block->backdrop().toImage(), before) << "not before the editor has settled";
    world.clock.advance(1);
    const QImage after = block->backdrop().toImage();
    EXPECT_NE(after, before) << "the picture shows the editor of the new channel";
    EXPECT_EQ(after.size(), before.size());

    // Nothing changed: the picture stays.
    world.clock.advance(10 * TrackEventsBlockInfo::regrabDelayMs);
    EXPECT_EQ(block->backdrop().toImage(), after);
}

TEST_F(EditorTest, AShortWindowScrollsTheEditorAsOneAndATallerOneFillsIt) {
    connect(RoduVod);
    editSlot("amp");
    // The middle rows mark the boundary for this slot: 580 high still scrolls and 581 fills the
    // window.
    const struct {
        QSize size;
        EditorLayoutMode mode;
    } cases[] = {{{900, 400}, EditorLayoutMode::scroll},
                 {{900, 580}, EditorLayoutMode::scroll},
                 {{900, 581}, EditorLayoutMode::expand},
                 {{900, 700}, EditorLayoutMode::expand}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.height());
        PresetEditor& e = editor(c.size);
        EXPECT_EQ(e.layoutMode(), c.mode);
        QScrollBar* bar = e.scrollArea()->verticalScrollBar();
        QWidget* content = e.scrollArea()->widget();
        const int viewport = e.scrollArea()->viewport()->height();
        if (c.mode == EditorLayoutMode::scroll) {
            // Every control keeps its own height; what does not fit scrolls.
            EXPECT_EQ(content->height(), std::max(viewport, content->minimumSizeHint().height()));
            // The bar covers exactly what does not fit: content 500 high in a viewport 400 high
            // would give a maximum of 100.
            EXPECT_EQ(bar->maximum(), content->height() - viewport);
            EXPECT_EQ(bar->isVisible(), bar->maximum() > 0);
            for (ThickSlider* s : sliders().sliders()) EXPECT_GE(s->height(), 50);
        } else {
            EXPECT_FALSE(bar->isVisible());
            EXPECT_EQ(content->height(), viewport);
        }
    }
    // The shortest window does scroll.
    editor(QSize(900, 400));
    // The checks in the loop also hold when nothing overflows and the maximum is 0, so it is shown
    // here that there is a case that really scrolls.
    EXPECT_TRUE(editor().scrollArea()->verticalScrollBar()->isVisible());
}

}  // namespace

namespace {

// The dialogs on a small screen: the room a dialog may take stands in for the screen's.
class SmallScreen {
public:
    // The room is set for all dialogs at once, so the object must exist before the dialog under
    // test is opened. Its end puts the real screen back, even if an assertion leaves the test
    // early.
    explicit SmallScreen(QSize room) { AppDialog::overrideRoom(room); }
    ~SmallScreen() { AppDialog::overrideRoom(std::nullopt); }
    // Not copied, since the end of a copy would lift the override while the first object still
    // needs it.
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;
};

// Shown whole: inside the dialog and not scrolled or cut out of sight.
bool wholeInSight(QWidget* w, QWidget* dialog) {
    // The dialog has to be an ancestor of the widget, as mapTo requires. The visible region is
    // what the parents' edges leave of the widget, so its bounds equal the full rectangle only if
    // no side is scrolled or cut away.
    const QRect inDialog(w->mapTo(dialog, QPoint(0, 0)), w->size());
    return w->isVisible() && dialog->rect().contains(inDialog) &&
           w->visibleRegion().boundingRect() == w->rect();
}

}  // namespace

TEST_F(SaveAsPresetTest, OpensOnTheCategoryFieldAndEnterInTheNameSaves) {
    chooseModel(RoduVod);
    QPointer<SavePresetDialog> d = open();
    QApplication::setActiveWindow(d);
    EXPECT_EQ(d->focusWidget(), d->categoryField())
        << "the first field, not "
        << (d->focusWidget() ? d->focusWidget()->metaObject()->className() : "none");
    d->categoryField()->setText("Rock");
    // Enter in the first field must move on and not save, as the name may not be filled in yet.
    QTest::keyClick(d->categoryField(), Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->nameField()) << "Enter in the category goes on to the name";
    // Typed keys go in at the cursor, so text already in the field is removed first.
    d->nameField()->clear();
    QTest::keyClicks(d->nameField(), "Lead");
    QTest::keyClick(d->nameField(), Qt::Key_Return);
    ASSERT_TRUE(closed(d)) << "Enter in the name saves";
    EXPECT_TRUE(PresetsStorage::instance().findPreset("Lead", "Rock"));
}

// From the keyboard alone: Space on "Save as" opens the dialog, Enter saves, and the
// keyboard is back on "Save as" in the editor with its mark, ready for the next key.
// The dialog closed with the mouse leaves the mark off.
TEST_F(SaveAsPresetTest, TheKeyboardComesBackMarkedToWhereItWasWhenTheDialogCloses) {
    chooseModel(RoduVod);
    PresetEditor& e = editor();
    RoundedIconButton* saveAs = e.saveAsPresetButton();
    for (bool byKeyboard : {true, false}) {
        SCOPED_TRACE(byKeyboard ? "saved with Enter" : "closed with a click");
        QApplication::setActiveWindow(&e);
        saveAs->setFocus(Qt::TabFocusReason);
        // Qt sets this on a window when a real Tab press moves the focus, but not for setFocus, so
        // it is set by hand for the mark to show.
        e.setAttribute(Qt::WA_KeyboardFocusChange);
        ASSERT_TRUE(FocusMark::shown(saveAs));
        QTest::keyClick(saveAs, Qt::Key_Space);
        QApplication::processEvents();
        // The dialog was opened by the key and not through open(), so it is found among the open
        // dialogs, of which there must be exactly one.
        const QList<AppDialog*> open = openDialogs();
        ASSERT_EQ(open.size(), 1);
        QPointer<SavePresetDialog> d = qobject_cast<SavePresetDialog*>(open.front());
        ASSERT_NE(d.data(), nullptr);
        QApplication::setActiveWindow(d);
        if (byKeyboard) {
            QTest::keyClicks(d->categoryField(), "Rock");
            QTest::keyClick(d->categoryField(), Qt::Key_Return);
            d->nameField()->clear();
            QTest::keyClicks(d->nameField(), "Lead");
            QTest::keyClick(d->nameField(), Qt::Key_Return);
        } else {
            QTest::mouseClick(d->buttons()[0], Qt::LeftButton);
        }
        ASSERT_TRUE(closed(d));
        // Activation and focus may move back only after the dialog has closed, so the pending
        // events are run before they are checked.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &e) << "the editor has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), saveAs) << "where it was";
        // The focus returns in both passes; the mark comes back only when the dialog was left by
        // the keyboard.
        EXPECT_EQ(FocusMark::shown(saveAs), byKeyboard);
    }
    EXPECT_TRUE(PresetsStorage::instance().findPreset("Lead", "Rock"));
}

TEST_F(SaveAsPresetTest, TheFormChecksItsFieldsFromTheFirstEdit) {
    chooseModel(RoduVod);
    QPointer<SavePresetDialog> d = open();
    d->nameField()->setText("x");
    // setText leaves the cursor at the end, so one Backspace empties the field, and as a key press
    // it counts as an edit by the user.
    QTest::keyClick(d->nameField(), Qt::Key_Backspace);
    EXPECT_EQ(d->nameError()->text(), "Please enter preset name") << "without a Save first";
    QTest::keyClicks(d->nameField(), "y");
    EXPECT_TRUE(d->nameError()->isHidden());
}

TEST_F(SaveAsPresetTest, EveryFieldAndButtonFitsAnEightHundredByFourHundredEightyScreen) {
    chooseModel(RoduVod);
    // In place before the dialog is opened, because the dialog is sized for the room it finds.
    const SmallScreen screen(QSize(800, 480));
    editor(QSize(800, 480));
    QPointer<SavePresetDialog> d = open();
    QApplication::processEvents();
    EXPECT_LE(d->height(), 480);
    // 320 is two thirds of 480, the share of the screen at which Qt's adjustSize stops a top-level
    // window.
    EXPECT_GT(d->height(), 320) << "more than a window left to itself takes";
    for (QWidget* w :
         {static_cast<QWidget*>(d->categoryList()), static_cast<QWidget*>(d->categoryField()),
          static_cast<QWidget*>(d->nameField()), static_cast<QWidget*>(d->buttons()[0]),
          static_cast<QWidget*>(d->buttons()[1])})
        EXPECT_TRUE(wholeInSight(w, d)) << w->objectName().toStdString();
    // With both error lines the fields still show, the content scrolling if it must.
    d->trySave();
    QApplication::processEvents();
    EXPECT_LE(d->height(), 480);
    // However the error lines are fitted in, the button must not be pushed out of the dialog.
    EXPECT_TRUE(d->buttons()[1]->isVisible());
}

TEST_F(EditorTest, TheQrCardScalesDownAsAWholeToFitASmallScreen) {
    connect(RoduVod);
    QImage qr(330, 330, QImage::Format_RGB32);
    qr.fill(Qt::black);
    const SmallScreen screen(QSize(683, 384));
    auto* d = new QRExportDialog(&editor(QSize(683, 384)), qr, QStringLiteral("Lead"),
                                 world.control().device());
    QPointer<QRExportDialog> guard(d);
    d->present();
    QApplication::processEvents();
    // A scale under 1 shows that the card did not fit at its own size, so the checks below are of
    // a card really scaled down.
    EXPECT_LT(d->scale(), 1.0);
    EXPECT_LE(d->height(), 384);
    EXPECT_LE(d->width(), 683);
    for (QWidget* w :
         {static_cast<QWidget*>(d->productLabel()), static_cast<QWidget*>(d->nameLabel()),
          static_cast<QWidget*>(d->saveButton()), static_cast<QWidget*>(d->shareButton())})
        EXPECT_TRUE(wholeInSight(w, d)) << w->metaObject()->className();
    // What is saved or shared is the card at its own size, not the one shown.
    const QImage card = d->renderCard();
    // 330 + 2 * 18 = 366 is the height of the code with 18 above and below; the card must be
    // higher, as it holds the labels too.
    EXPECT_GT(card.height(), 330 + 2 * 18);
    EXPECT_GT(card.height(), d->card()->height());

    // The frameless card moves with a drag on its background.
    const QPoint start = d->pos();
    QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // Built by hand so that the move carries the left button as held down, which is what makes it
    // a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(24, 34), d->mapToGlobal(QPointF(24, 34)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d, &move);
    QTest::mouseRelease(d, Qt::LeftButton, Qt::NoModifier, QPoint(24, 34));
    // From (4, 4) to (24, 34) is a way of 20 across and 30 down, and the window must move by just
    // that.
    EXPECT_EQ(d->pos(), start + QPoint(20, 30));
    d->closeThen(nullptr);
}

TEST_F(EditorTest, ThePresetPickerFitsASmallScreenAndTakesItsRoomOnALargeOne) {
    connect(RoduVod);
    for (const QSize room : {QSize(800, 480), QSize(1280, 1024)}) {
        // Lives for one pass of the loop, so each room is lifted before the next one is set.
        const SmallScreen screen(room);
        AppDialog* d = SelectPresetDialog::buildDialog(&editor(), true, nullptr);
        QPointer<AppDialog> guard(d);
        d->present();
        QApplication::processEvents();
        EXPECT_LE(d->height(), room.height());
        // Asked only of the large room: on the small one 480 is already the most the dialog may
        // take.
        if (room.height() >= 1000) EXPECT_GE(d->height(), 480);
        d->closeThen(nullptr);
        // The closed picker is deleted now, so the next pass does not start with the old one still
        // waiting to go.
        widget_events::flushDeletes();
    }
}
