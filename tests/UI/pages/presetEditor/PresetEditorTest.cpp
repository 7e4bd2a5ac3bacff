/*
 * Drives the preset editor against a simulated amplifier and compares three things after an
 * action: the value in the model, what the widgets show, and the messages that went out. Time
 * comes from the world's own clock, so long presses, the lift animation and reconnections happen
 * when a test advances it. Messages pile up in the world as a test runs, which is why it is
 * cleared just before an action whose traffic is to be judged alone. Undo history belongs to the
 * current channel's unsaved edits and goes when the channel is left, so tests that count steps
 * stay on one channel or check that loss.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "UI/BrightestInk.h"
#include "UI/ScreenshotTheme.h"
#include "UI/pages/presetEditor/EditorWorld.h"
#include "UI/popups/InputDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/RoundedIconButton.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "audio/setlist_player/PresetAutomationState.h"
#include "bluetooth/BLEMidiHandler.h"

namespace {

using namespace widget_events;

// Covers the editor with no amplifier connected and nothing edited. Save as preset works without a
// link, Save to device needs one, and the history buttons need an edit.
TEST_F(EditorTest, ToolbarAndChannelsAtRest) {
    chooseModel(RoduVod);
    PresetEditor& e = editor();
    const struct {
        QWidget* button;
        const char* tip;
        bool enabled;
    } buttons[] = {
        {e.undoButton(), "Undo", false},
        {e.redoButton(), "Redo", false},
        {e.compareButton(), "Switch before/after", false},
        {e.saveToDeviceButton(), "Save to device", false},
        {e.saveAsPresetButton(), "Save as preset", true},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->toolTip(), b.tip);
        EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.tip;
    }
    // Checked means that the original state is on show, as the later Compare tests confirm. With
    // no edits the shown state is the original, so the button is checked although it is disabled.
    EXPECT_TRUE(e.compareButton()->isChecked()) << "shown selected while nothing was edited";

    QStringList names;
    for (int i = 0; i < channels().channelButtonCount(); ++i)
        names << channels().channelButton(i)->accessibleName();
    EXPECT_EQ(names, (QStringList{"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Channel 5",
                                  "Channel 6", "Channel 7"}));
    QStringList entries;
    for (QAction* a : channels().qrMenu()->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Scan QR", "Import QR Image", "Share QR"}));

    // The connection is made after the editor was built, and the same editor is read again through
    // e. This fails if the button takes its state at construction and does not follow the link.
    connect(RoduVod);
    EXPECT_TRUE(e.saveToDeviceButton()->isEnabled()) << "enabled once an amplifier is connected";
}

TEST_F(EditorTest, ModelsWithNamedChannelsLabelTheirButtonsByName) {
    chooseModel(Lite);
    QStringList names;
    for (int i = 0; i < channels().channelButtonCount(); ++i)
        names << channels().channelButton(i)->accessibleName();
    // The expected names come from the model's presets in channel order, so the test also pins
    // which button stands for which channel.
    QStringList expected;
    for (const auto& p : model().presets()) expected << p->channelName();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(channels().channelButton(0)->height(), 48);
}

// Triggers each menu action directly instead of opening the menu, and records the number that the
// handler receives.
TEST_F(EditorTest, TheQrEntriesReachTheirHandler) {
    chooseModel(RoduVod);
    std::vector<int> chosen;
    ChannelSelector::setQrActionHandler(
        [&](ChannelSelector::QrAction a, NuxDevice&, QWidget*) { chosen.push_back(a); });
    for (QAction* a : channels().qrMenu()->actions()) a->trigger();
    // The handler is static and its lambda refers to the local vector, so it must be taken out
    // before the test returns; a later trigger would otherwise write to a dead object.
    ChannelSelector::setQrActionHandler(nullptr);
    // The action converts to int, giving 1, 2, 3 in the order of the menu's entries: Scan QR,
    // Import QR Image, Share QR.
    EXPECT_EQ(chosen, (std::vector<int>{1, 2, 3}));
    QMenu* menu = channels().qrMenu();
    // Action geometry depends on the style and on the menu's layout. The menu was not shown, so
    // both are brought up to date by hand before the heights are read.
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction* a : menu->actions()) EXPECT_EQ(menu->actionGeometry(a).height(), 48);
}

TEST_F(EditorTest, ChannelButtonsWrapIntoTwoRowsOnANarrowArea) {
    const struct {
        int channels, width, perRow;
    } cases[] = {{7, 329, 4}, {7, 330, 7}, {5, 200, 3}, {4, 200, 4}, {3, 100, 3}};
    // One pixel decides for seven channels: 330 holds them all in one row, 329 splits them 4 and
    // 3. A split puts the larger half on top, so five channels in 200 become 3 and 2, while four
    // still fit there in one row.
    for (const auto& c : cases)
        EXPECT_EQ(ChannelSelector::buttonsPerRow(c.channels, c.width), c.perRow)
            << c.channels << " channels in " << c.width;
}

TEST_F(EditorTest, TappingAChannelSelectsItAndLongPressTogglesItsActiveState) {
    connect(RoduVod);
    editor();
    ChannelButton* second = channels().channelButton(1);
    press(second, {5, 5});
    release(second, {5, 5});
    EXPECT_EQ(model().selectedChannel(), 1);
    EXPECT_TRUE(channels().channelButton(1)->isChecked());
    // Tapping the selected channel again sends nothing.
    world.clearWritten();
    // The messages of the first tap were cleared above, so an empty list now means that this
    // second tap wrote nothing at all, not merely no channel change.
    press(second, {5, 5});
    release(second, {5, 5});
    EXPECT_TRUE(world.written().empty());

    // The state is read first and the test expects its opposite, so it does not depend on whether
    // the fourth channel starts active.
    const bool wasActive = model().getChannelActive(3);
    ChannelButton* fourth = channels().channelButton(3);
    press(fourth, {5, 5});
    // The clock reaches the long press time while the button is still down. The release that
    // follows must not count as a tap too, or channel 3 would become the selected one.
    world.clock.advance(ChannelButton::longPressMs);
    release(fourth, {5, 5});
    EXPECT_EQ(model().getChannelActive(3), !wasActive);
    EXPECT_EQ(model().selectedChannel(), 1) << "a long press is not a tap";
}

// Both halves let the full hold time pass, so only the cancelled press can explain why the active
// state stays as it was.
TEST_F(EditorTest, AChannelPressThatSlippedOrBecameAScrollIsNoLongPress) {
    connect(RoduVod);
    editor();
    ChannelButton* fourth = channels().channelButton(3);
    const bool wasActive = model().getChannelActive(3);

    // Moved 20 pixels before its time: a slip, not a hold.
    press(fourth, {5, 5});
    widget_events::move(fourth, {25, 5});
    world.clock.advance(ChannelButton::longPressMs);
    release(fourth, {25, 5});
    EXPECT_EQ(model().getChannelActive(3), wasActive);

    // Taken over by a scroll of the page, which lets the button go.
    press(fourth, {5, 5});
    // No release follows in this half. The hold has to end with the button going up, because the
    // clock below still runs past the long press time.
    fourth->setDown(false);
    world.clock.advance(ChannelButton::longPressMs);
    EXPECT_EQ(model().getChannelActive(3), wasActive);
}

// Follows one drag through the model, the messages and the history, then undoes and redoes it.
// Messages are thinned out while the slider moves, but the value at the release must go out in
// full, or amplifier and screen would part.
TEST_F(EditorTest, ASliderDragSendsEveryThirdStepAndMakesOneUndoStep) {
    connect(RoduVod);
    editor();
    const int ampSlot = slotOf("amp");
    editSlot("amp");
    Parameter* gain = parameter(ampSlot, "Gain");
    ThickSlider* slider = sliders().slider("Gain");
    ASSERT_TRUE(gain && slider);
    const double before = gain->value();
    // The direction is chosen from the start value: above 50 the drag goes left, otherwise right.
    // That leaves room in the range, so all six movements change the value and the message count
    // below holds.
    const double dx = before > 50 ? -6 : 6;
    drag(slider, 6, dx);
    const double after = gain->value();
    ASSERT_NE(after, before);
    // Movements 3 and 6, then the final value at the release.
    const QStringList sent = sentControlChanges();
    const QString cc = QStringLiteral("CC %1=").arg(gain->midiCC());
    // Six movements with every third one sent gives two messages, and the release adds the third.
    // The filter keeps only Gain's controller, so other traffic does not disturb the count.
    EXPECT_EQ(sent.filter(cc).size(), 3) << sent.join(", ").toStdString();
    EXPECT_EQ(amp->lastControlValue(gain->midiCC()), gain->midiValue());
    EXPECT_EQ(changes().historySize(), 1u);
    EXPECT_TRUE(editor().undoButton()->isEnabled());

    editor().undo();
    EXPECT_DOUBLE_EQ(gain->value(), before);
    EXPECT_EQ(amp->lastControlValue(gain->midiCC()), gain->midiValue());
    // The slider is looked up again instead of through the earlier pointer, so the check holds
    // whether or not the undo rebuilt the sliders.
    EXPECT_DOUBLE_EQ(sliders().slider("Gain")->value(), before);
    EXPECT_TRUE(editor().redoButton()->isEnabled());
    editor().redo();
    EXPECT_DOUBLE_EQ(gain->value(), after);
    EXPECT_DOUBLE_EQ(sliders().slider("Gain")->value(), after);
}

// Edits three different parameters, noting the MIDI value of each before and after, so that the
// exact message lists of both directions of Compare can be predicted.
TEST_F(EditorTest, CompareRestoresEveryOriginalNewestFirstAndBack) {
    connect(RoduVod);
    editor();
    const int ampSlot = slotOf("amp");
    editSlot("amp");
    std::vector<Parameter*> edited;
    std::vector<int> oldMidi, newMidi;
    for (ThickSlider* s : sliders().sliders()) {
        // Three edits are enough to tell the two orders apart; the size check after the loop
        // catches an effect with fewer sliders.
        if (edited.size() == 3) break;
        Parameter* p = parameter(ampSlot, s->label());
        oldMidi.push_back(world.control().parameterMidiValue(p));
        drag(s, 3, p->value() > 50 ? -10 : 10);
        newMidi.push_back(world.control().parameterMidiValue(p));
        edited.push_back(p);
    }
    ASSERT_EQ(edited.size(), 3u);
    // Builds the expected message list from the noted values. With newestFirst the index runs 2,
    // 1, 0, otherwise 0, 1, 2, matching the order in which the edits were made.
    const auto ccs = [&](const std::vector<int>& values, bool newestFirst) {
        QStringList out;
        for (int k = 0; k < 3; ++k) {
            const int i = newestFirst ? 2 - k : k;
            out << QStringLiteral("CC %1=%2")
                       .arg(edited[size_t(i)]->midiCC())
                       .arg(values[size_t(i)]);
        }
        return out;
    };
    // The drags have sent messages of their own. Without clearing them the list compared below
    // would hold those as well as what Compare sends.
    world.clearWritten();
    editor().compare();
    // Going back runs from the newest edit to the oldest. The order matters as soon as one
    // parameter was edited twice, since the oldest starting value must be the one left standing.
    // Coming forward again uses the order of editing.
    EXPECT_EQ(sentControlChanges(), ccs(oldMidi, true));
    EXPECT_TRUE(editor().compareButton()->isChecked());
    EXPECT_TRUE(editor().compareButton()->isEnabled());
    world.clearWritten();
    editor().compare();
    EXPECT_EQ(sentControlChanges(), ccs(newMidi, false));
    EXPECT_FALSE(editor().compareButton()->isChecked());
}

// The history holds one applied edit, Gain, and one undone edit, Master. Compare may replay only
// the applied one; replaying the whole list would bring Master's edit back without a redo.
TEST_F(EditorTest, CompareTwiceAfterAnUndoLeavesTheUndoneEditUndone) {
    connect(RoduVod);
    editor();
    const int ampSlot = slotOf("amp");
    editSlot("amp");
    Parameter* gain = parameter(ampSlot, "Gain");
    Parameter* master = parameter(ampSlot, "Master");
    ASSERT_TRUE(gain && master);
    const double gainBefore = gain->value();
    const double masterBefore = master->value();
    drag(sliders().slider("Gain"), 3, gainBefore > 50 ? -10 : 10);
    drag(sliders().slider("Master"), 3, masterBefore > 50 ? -10 : 10);
    const double gainAfter = gain->value();
    // Undoes Master, the later of the two edits, and leaves Gain's edit in place.
    editor().undo();
    ASSERT_DOUBLE_EQ(master->value(), masterBefore);

    editor().compare();
    EXPECT_DOUBLE_EQ(gain->value(), gainBefore);
    // Only the return from Compare is of interest for the message check, so what the way back to
    // the originals sent is cleared.
    world.clearWritten();
    editor().compare();
    EXPECT_DOUBLE_EQ(gain->value(), gainAfter);
    EXPECT_DOUBLE_EQ(master->value(), masterBefore) << "where Undo put it";
    EXPECT_DOUBLE_EQ(sliders().slider("Master")->value(), masterBefore);
    EXPECT_TRUE(
        sentControlChanges().filter(QStringLiteral("CC %1=").arg(master->midiCC())).isEmpty())
        << "the undone value is not sent again";
    // The model alone could look right while the amplifier holds something else, so the last value
    // it received for Master is compared too.
    EXPECT_EQ(amp->lastControlValue(master->midiCC()), master->midiValue());
    EXPECT_TRUE(editor().redoButton()->isEnabled()) << "Master's edit can still be redone";
}

// An edit made while Compare shows the state before keeps every earlier edit: two
// undos bring back the state the user had before comparing.
TEST_F(EditorTest, AnEditWhileComparingLosesNoEarlierEdit) {
    connect(RoduVod);
    editor();
    const int ampSlot = slotOf("amp");
    editSlot("amp");
    Parameter* gain = parameter(ampSlot, "Gain");
    Parameter* master = parameter(ampSlot, "Master");
    const double gainBefore = gain->value();
    drag(sliders().slider("Gain"), 3, gainBefore > 50 ? -10 : 10);
    const double gainAfter = gain->value();
    // Gain is back at its original value from here on, while the history still knows the edit. The
    // Master drag below is therefore made on top of the original state.
    editor().compare();
    const double masterBefore = master->value();
    drag(sliders().slider("Master"), 3, masterBefore > 50 ? -10 : 10);
    EXPECT_DOUBLE_EQ(gain->value(), gainBefore) << "the edit lands on the state shown";
    EXPECT_FALSE(editor().compareButton()->isChecked());
    // Takes back the Master edit only. Gain stays at the original value, because that was the
    // state on show when Master was dragged.
    editor().undo();
    EXPECT_DOUBLE_EQ(master->value(), masterBefore);
    EXPECT_DOUBLE_EQ(gain->value(), gainBefore);
    // The second undo takes back the step from the edited state to the original one, so Gain
    // returns to gainAfter. If the new edit had simply replaced the history, there would be
    // nothing left here to undo.
    editor().undo();
    EXPECT_DOUBLE_EQ(gain->value(), gainAfter);
    EXPECT_EQ(amp->lastControlValue(gain->midiCC()), gain->midiValue());
}

// After a drop the editor says that edits no longer reach the amplifier, "Save to
// device" is disabled, and a confirmation that was open says that nothing was saved.
TEST_F(EditorTest, ADroppedLinkIsToldAndASaveLeftOpenSavesNothingSilently) {
    connect(RoduVod);
    editor();
    // isVisibleTo asks whether the notice would show along with the editor, so the answer does not
    // depend on the editor's own window being on screen.
    EXPECT_FALSE(editor().linkNotice()->isVisibleTo(&editor()));
    // The question must be open before the link drops. Afterwards the button is disabled and could
    // no longer open it, and the case under test is an answer given too late.
    editor().saveToDeviceButton()->click();
    ASSERT_EQ(openDialogs().size(), 1);
    AppDialog* question = openDialogs().front();

    world.ble->dropLink(amp->config().deviceId);
    world.clock.runDue();
    EXPECT_TRUE(editor().linkNotice()->isVisibleTo(&editor()));
    EXPECT_FALSE(editor().saveToDeviceButton()->isEnabled());
    world.clearWritten();
    question->button(QStringLiteral("Save"))->click();
    // Gives a delayed write a full second to appear, so the empty list below also rules out a save
    // that was merely postponed.
    world.clock.advance(1000);
    EXPECT_TRUE(world.written().empty());
    SnackBar* told = SnackBar::current(&editor());
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text(), "Not saved to the device: the amplifier is not connected");
    EXPECT_EQ(told->kind(), SnackBar::Kind::Error);
}

// The channel buttons did nothing during a drop and were not greyed: now they are, with the
// editor's line saying why, and they work again once the amplifier is back. The same for
// the channel's Active toggle, which changed the program's flag with nothing sent, the
// return then putting the amplifier's list back without a word.
TEST_F(EditorTest, ChannelButtonsAndTheActiveToggleAreGreyedWhileTheLinkIsDown) {
    // The theme is held for this test because greying is judged by the colours drawn as well as by
    // the enabled flags.
    ScopedAppTheme theme;
    connect(RoduVod);
    ChannelSelector* channels = editor().channelSelector();
    QAbstractButton* active = channels->activeToggle();
    ASSERT_TRUE(channels->channelButton(1));
    EXPECT_TRUE(channels->channelButton(1)->isEnabled());
    EXPECT_TRUE(active->isEnabled());
    // qGray reduces the theme's grey to one brightness. Enabled, the toggle must draw something
    // brighter than this; disabled, nothing brighter. That catches a toggle that is disabled but
    // still painted as if it worked.
    const int grey = qGray(AppColors::grey.rgb());
    EXPECT_GT(brightestInk(active), grey);
    world.ble->clearAdvertisements();
    world.ble->dropLink(amp->config().deviceId);
    world.clock.runDue();
    EXPECT_TRUE(editor().linkNotice()->isVisibleTo(&editor()));
    EXPECT_TRUE(
        editor().linkNotice()->text().contains("channels cannot be switched or set active"));
    for (int i = 0; i < channels->channelButtonCount(); ++i)
        EXPECT_FALSE(channels->channelButton(i)->isEnabled()) << i;
    EXPECT_FALSE(active->isEnabled());
    EXPECT_LE(brightestInk(active), grey);
    NuxDevice& device = world.control().device();
    const bool wasActive = device.getChannelActive(device.selectedChannel());
    // QAbstractButton::click() does nothing on a disabled button, so this shows that a user's
    // click cannot change the program's flag while the amplifier would not hear of it.
    active->click();
    EXPECT_EQ(device.getChannelActive(device.selectedChannel()), wasActive);

    // Reconnects by hand. The result callback is left empty because the assertion on
    // isConnectionComplete() below decides whether the connection succeeded within the six
    // simulated seconds.
    BLEMidiHandler::instance().connectToDevice(
        BLEDevice{amp->config().deviceId, amp->config().name}, [](const auto&) {});
    world.clock.advance(6000);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_TRUE(channels->channelButton(1)->isEnabled());
    EXPECT_TRUE(active->isEnabled());
}

// Covers two ways of losing history: a new edit after an undo cuts off the redo branch, and
// leaving a channel discards its unsaved edits together with their steps.
TEST_F(EditorTest, ANewEditAfterUndoDropsRedoAndADroppedEditTakesItsHistory) {
    connect(RoduVod);
    editor();
    editSlot("amp");
    drag(sliders().slider("Gain"), 3, 10);
    editor().undo();
    EXPECT_TRUE(editor().redoButton()->isEnabled());
    drag(sliders().slider("Gain"), 3, 10);
    EXPECT_FALSE(editor().redoButton()->isEnabled());

    channels().selectChannel(2);
    EXPECT_FALSE(editor().undoButton()->isEnabled()) << "channel 3 has no history";
    // Two drags of the same slider stay two steps: movements are merged within a drag, not across
    // a release. The slider is fetched anew for each drag.
    drag(sliders().slider(sliders().sliders().front()->label()), 3, 10);
    drag(sliders().slider(sliders().sliders().front()->label()), 3, 10);
    EXPECT_EQ(changes().historySize(), 2u);
    channels().selectChannel(0);
    // Back on channel 1 the amplifier's own values return: the edit is gone, and so is
    // its history.
    EXPECT_EQ(changes().historySize(), 0u);
    EXPECT_FALSE(editor().undoButton()->isEnabled());
}

// The amplifier answers for its current channel with what it plays, an edit it never
// stored included, and drops that edit at its next switch. Read so after a return (or a
// reconnection), the channel kept the dropped edit in the program: channel 2, then channel
// 1 again, and the window showed Gain 31 where the amplifier played its stored 65.
TEST_F(EditorTest, AfterAReturnASwitchBackShowsWhatTheAmplifierHolds) {
    // Both rows end in the same reconnection and differ only in how the link was lost, by accident
    // or by the user.
    const struct {
        const char* name;
        bool userDisconnect;
    } cases[] = {{"the link dropped and came back", false}, {"Disconnect, then a reconnect", true}};
    connect(RoduVod);
    // Set before the first edit, so that the simulated amplifier forgets an unstored edit as soon
    // as its channel is left.
    amp->setDropsUnstoredEdits(true);
    editor();
    editSlot("amp");
    Parameter* gain = parameter(slotOf("amp"), "Gain");
    ASSERT_NE(gain, nullptr);
    const double stored = gain->value();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one amplifier. Each ends on channel 1 with Gain at its stored value, so
        // the next can start from the same point and the value read before the loop stays valid.
        ASSERT_EQ(model().selectedChannel(), 0);
        drag(sliders().slider("Gain"), 4, stored > 50 ? -12 : 12);
        const double edited = gain->value();
        ASSERT_NE(edited, stored);
        world.clock.advance(100);
        if (c.userDisconnect)
            BLEMidiHandler::instance().disconnectByUser();
        else
            world.ble->dropLink(amp->config().deviceId);
        world.clock.advance(100);
        BLEMidiHandler::instance().connectToDevice(
            BLEDevice{amp->config().deviceId, amp->config().name}, [](const auto&) {});
        world.clock.advance(6000);
        ASSERT_TRUE(world.control().isConnectionComplete());
        // As the amplifier keeps it, in its own steps.
        EXPECT_NEAR(gain->value(), edited, 1.0) << "what the amplifier plays, its unstored edit";

        // The switch away makes the amplifier drop its edit. The switch back must then show the
        // stored value, and not the edited one that was read when the link returned.
        channels().selectChannel(1);
        world.clock.advance(500);
        channels().selectChannel(0);
        world.clock.advance(500);
        EXPECT_EQ(gain->value(), stored) << "the amplifier dropped the edit at the switch";
        EXPECT_EQ(sliders().slider("Gain")->value(), stored);
    }
}

// A refused entry must leave the dialog open and the history empty; the accepted one must count as
// a single step, like a drag.
TEST_F(EditorTest, ATypedValueIsCheckedAndIsOneUndoStep) {
    connect(RoduVod);
    editor();
    editSlot("amp");
    Parameter* gain = parameter(slotOf("amp"), "Gain");
    InputDialog* dialog = sliders().slider("Gain")->openValueEntry();
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setText("1000");
    dialog->confirmButton()->click();
    EXPECT_EQ(dialog->errorText(), "Value not valid");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(changes().historySize(), 0u);
    dialog->field()->setText("25");
    dialog->confirmButton()->click();
    // The typed number is in the unit shown to the user, so it is compared with toHumanInput() and
    // not with value(). The message to the amplifier is checked separately in MIDI terms.
    EXPECT_DOUBLE_EQ(gain->toHumanInput(), 25.0);
    EXPECT_EQ(amp->lastControlValue(gain->midiCC()), gain->midiValue());
    EXPECT_EQ(changes().historySize(), 1u);
}

// Walks the whole chain of the model, so each kind of slot is opened once, whichever editor its
// effect uses.
TEST_F(EditorTest, EveryChainButtonShowsItsSlot) {
    connect(RoduVod);
    editor();
    for (int i = 0; i < chain().buttonCount(); ++i) {
        EffectChainButton* b = chain().button(i);
        press(b, {5, 5});
        release(b, {5, 5});
        EXPECT_EQ(model().selectedSlot(), i);
        EXPECT_TRUE(chain().button(i)->isSelected());
        EXPECT_EQ(selector().slotNameLabel()->text(), b->processorInfo().longName);
        const Processor* effect = preset().selectedEffect(i);
        // An equalizer effect has its own editor in place of the sliders, so sliders() is asked
        // for its effect only in the other case.
        if (selector().effectEditor()->showsEqualizer())
            EXPECT_EQ(effect->editorUI(), EffectEditorUI::EQ);
        else
            EXPECT_EQ(sliders().effect(), effect);
    }
    EXPECT_TRUE(changes().historySize() == 0u) << "selecting a slot is no edit";
}

// Checks the list's numbering and the step buttons on the same slot, since both go by the effect's
// index within the slot.
TEST_F(EditorTest, TheEffectListNumbersItsRowsAndPreviousNextWrap) {
    connect(RoduVod);
    editor();
    editSlot("amp");
    const int slot = slotOf("amp");
    const int n = int(preset().getEffectsForSlot(slot).size());
    ASSERT_GT(n, 1);
    QStringList rows;
    int dividers = 0;
    // Entries that are not items are the category headings between them. They carry no number, so
    // the rows stay in step with the slot's effects: row 0 is "1." and row 1 is "2.".
    for (const auto& e : selector().effectEntries()) {
        if (e.kind == customPopupMenu::PopupMenuEntry::Kind::item)
            rows << e.text;
        else
            ++dividers;
    }
    EXPECT_EQ(rows.size(), n);
    EXPECT_EQ(rows[0], "1. " + preset().getEffectsForSlot(slot)[0]->name());
    EXPECT_EQ(rows[1], "2. " + preset().getEffectsForSlot(slot)[1]->name());
    EXPECT_GT(dividers, 0) << "the amplifiers come in categories";

    // Starts on the last effect, so one step forward has to wrap to index 0 and one step back has
    // to wrap again to n - 1. With ten effects that is 9, 0, 9.
    selector().setSelectedEffect(n - 1);
    selector().nextEffect();
    EXPECT_EQ(preset().getSelectedEffectForSlot(slot), 0);
    selector().previousEffect();
    EXPECT_EQ(preset().getSelectedEffectForSlot(slot), n - 1);
    EXPECT_EQ(selector().effectNameLabel()->text(), preset().selectedEffect(slot)->name());
}

TEST_F(EditorTest, UndoOfAnEffectChoiceReturnsToItsSlot) {
    connect(RoduVod);
    editor();
    const int third = 2;
    selector().selectSlot(third);
    const int old = preset().getSelectedEffectForSlot(third);
    const int n = int(preset().getEffectsForSlot(third).size());
    ASSERT_GT(n, 1);
    // The next index, wrapped at the end. As n is above 1 the result differs from old, so there is
    // a real change to undo.
    selector().setSelectedEffect((old + 1) % n);
    // Another slot is opened before the undo. Without this the check on the selected slot would
    // pass even if undo did not switch back.
    selector().selectSlot(0);
    editor().undo();
    EXPECT_EQ(model().selectedSlot(), third);
    EXPECT_EQ(preset().getSelectedEffectForSlot(third), old);
    EXPECT_TRUE(chain().button(third)->isSelected());
}

TEST_F(EditorTest, ASwipeSwitchesASlotOffUndoablyButNeverTheAmplifierOfAPlugAir) {
    struct Case {
        EditorModel model;
        QString key;
        bool switches;
    };
    const Case cases[] = {{RoduVod, "delay", true}, {PlugAir, "amp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The editor of the previous case is dropped before the model changes, so the one used
        // below is made for this case's model.
        _editor.reset();
        chooseModel(c.model);
        editor();
        const int slot = slotOf(c.key);
        const bool wasOn = preset().slotEnabled(slot);
        EffectChainButton* b = chain().button(slot);
        press(b, {5, 20});
        move(b, {5, 40});
        release(b, {5, 40});
        if (!c.switches) {
            EXPECT_EQ(preset().slotEnabled(slot), wasOn);
            EXPECT_EQ(changes().historySize(), 0u);
            // Nothing went into the history here, so the undo half below applies only to slots
            // that switch.
            continue;
        }
        EXPECT_EQ(preset().slotEnabled(slot), !wasOn);
        // Compares two booleans. A slot that was on must now be drawn in the disabled colour, and
        // one that was off must not be, so the line holds for either start state.
        EXPECT_EQ(chain().button(slot)->drawColor() == AppColors::disabled, wasOn);
        editor().undo();
        EXPECT_EQ(preset().slotEnabled(slot), wasOn);
    }
}

// Where the whole editor scrolls by dragging, a swipe on a chain button still switches
// its slot: the page does not scroll and the slot is not selected.
TEST_F(EditorTest, ASwipeOnAChainButtonSwitchesItsSlotInTheScrollLayoutToo) {
    connect(RoduVod);
    editor(QSize(900, 560));
    editSlot("amp");
    editor(QSize(900, 560));
    auto* scroll = editor().findChild<QScrollArea*>(QStringLiteral("PresetEditorScroll"));
    ASSERT_NE(scroll, nullptr);
    // Makes sure that the page can scroll at this size. Otherwise the check that the scroll bar
    // stays at 0 would pass without proving anything.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page scrolls";
    const int selected = model().selectedSlot();
    const int slot = slotOf("delay");
    const bool wasOn = preset().slotEnabled(slot);
    EffectChainButton* b = chain().button(slot);
    // The pointer goes from y 10 to y 40 in ten steps of 3 pixels. Small steps give the scroll
    // area a chance to take the gesture over, which one big jump might hide.
    QPointF at(b->width() / 2.0, 10);
    press(b, at);
    for (int i = 0; i < 10; ++i) {
        at.ry() += 3;
        move(b, at);
    }
    release(b, at);
    EXPECT_EQ(preset().slotEnabled(slot), !wasOn);
    EXPECT_EQ(model().selectedSlot(), selected);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(changes().historySize(), 1u);
}

// Follows a reorder through the preset, the simulated amplifier, the single history step, a read
// back and an undo. The chain is compared as a list of effect ids by slot.
TEST_F(EditorTest, AChainReorderedByDragReachesTheAmplifierAndSurvivesAReload) {
    connect(RoduVod);
    editor();
    const auto chainOfPreset = [&] {
        std::vector<int> out;
        for (int i = 0; i < model().effectsChainLength(); ++i)
            out.push_back(preset().getFXIDFromSlot(i).toInt());
        return out;
    };
    const std::vector<int> before = chainOfPreset();
    // The pointer, in the bar's coordinates, takes the first button to the third place.
    EffectChainButton* first = chain().button(0);
    const double y = first->height() / 2.0;
    // Mouse events carry positions relative to the button, but the button itself travels.
    // Subtracting its current x at each call keeps the pointer at the wanted place in the bar.
    const auto at = [&](double barX) { return QPointF(barX - first->x(), y); };
    const double x0 = first->x() + first->width() / 2.0;
    press(first, at(x0));
    move(first, at(x0 + 12));
    move(first, at(x0 + 2 * first->width()));
    // While it moves the button is drawn over everything, lifted to 15 higher easing in
    // and out (in frames of 16 ms).
    QWidget* lifted = chain().liftSurface();
    ASSERT_TRUE(lifted);
    EXPECT_TRUE(lifted->isVisible());
    EXPECT_LT(chain().liftOffset(), 1.0);
    // A quarter of the time has passed. A steady rise would stand at 15 / 4 = 3.75, so a smaller
    // value shows the slow start.
    world.clock.advance(EffectChainBar::liftMs / 4);
    const double quarter = chain().liftOffset();
    EXPECT_GT(quarter, 0.0);
    EXPECT_LT(quarter, 15.0 / 4) << "eases in";
    // Now at half time, the offset has to lie between 3.75 and 11.25, which leaves room for the 16
    // ms frames instead of asking for exactly 7.5.
    world.clock.advance(EffectChainBar::liftMs / 4);
    EXPECT_GT(chain().liftOffset(), 15.0 / 4);
    EXPECT_LT(chain().liftOffset(), 15.0 * 3 / 4);
    // One and a half times the lift duration has now passed, so the offset must have stopped at
    // exactly 15 and not run on.
    world.clock.advance(EffectChainBar::liftMs);
    EXPECT_EQ(chain().liftOffset(), 15.0);
    EXPECT_EQ(lifted->geometry().topLeft(), first->mapTo(first->window(), QPoint(0, -15)));
    release(first, at(x0 + 2 * first->width()));
    EXPECT_FALSE(chain().liftSurface());
    world.clock.advance(100);
    // Taking out the first entry and inserting it at index 2 turns a, b, c, d into b, c, a, d: the
    // button lands third and the two it passed each move up one place.
    std::vector<int> expected = before;
    expected.erase(expected.begin());
    expected.insert(expected.begin() + 2, before.front());
    EXPECT_EQ(chainOfPreset(), expected);
    EXPECT_EQ(pro->chain(amp->currentChannel()), expected);
    EXPECT_EQ(changes().historySize(), 1u);

    // Read back from the amplifier, the chain stays.
    world.control().requestPreset(model().selectedChannel());
    world.clock.advance(500);
    EXPECT_EQ(chainOfPreset(), expected);

    editor().undo();
    world.clock.advance(100);
    EXPECT_EQ(pro->chain(amp->currentChannel()), before);
}

TEST_F(EditorTest, KnobTurnsOnTheAmplifierShowAtOnce) {
    connect(RoduVod);
    editor();
    editSlot("amp");
    Parameter* gain = parameter(slotOf("amp"), "Gain");
    // The target is on the other side of 50 from the present value, so the knob message is certain
    // to change something.
    const int target = gain->midiValue() > 50 ? 20 : 80;
    pro->knob(gain->midiCC(), target);
    world.clock.advance(50);
    EXPECT_EQ(gain->midiValue(), target);
    EXPECT_DOUBLE_EQ(sliders().slider("Gain")->value(), gain->value());
}

}  // namespace

// Coming back to a channel restores it as the amplifier has it before the level message
// goes out, so that the amplifier's level is the one shown, and the history of the
// dropped edits goes with them.
class ChannelReturnTest : public EditorTest, public ::testing::WithParamInterface<EditorModel> {};

// Edits the amplifier's level, leaves the channel and returns. The edit must be gone from model
// and history, and the last level sent must match the restored value.
TEST_P(ChannelReturnTest, ComingBackToAChannelSendsTheLevelItShows) {
    {
        connect(GetParam());
        editor();
        const int ampSlot = slotOf("amp");
        editSlot("amp");
        // Finds the level by its master volume flag instead of by name, since the name may differ
        // between the models run through here. With several flagged parameters the last one is
        // used.
        Parameter* level = nullptr;
        for (Parameter* p : preset().selectedEffect(ampSlot)->parameters())
            if (p->scaledByMasterVolume()) level = p;
        ASSERT_TRUE(level);
        ThickSlider* slider = sliders().slider(level->name());
        ASSERT_TRUE(slider);
        const double before = level->value();
        drag(slider, 6, before > 50 ? -12 : 12);
        ASSERT_NE(level->value(), before);

        auto tap = [&](int channel) {
            ChannelButton* b = channels().channelButton(channel);
            widget_events::press(b, {5, 5});
            widget_events::release(b, {5, 5});
        };
        tap(1);
        tap(0);
        ASSERT_EQ(model().selectedChannel(), 0);
        EXPECT_DOUBLE_EQ(level->value(), before) << "the amplifier dropped the edit";
        // For this parameter the message carries the value scaled by the master volume, so it is
        // compared with masterVolMidiValue() and not with the plain midiValue().
        EXPECT_EQ(amp->lastControlValue(level->midiCC()),
                  level->masterVolMidiValue(world.control().masterVolume()));
        EXPECT_FALSE(editor().undoButton()->isEnabled());
        EXPECT_FALSE(editor().redoButton()->isEnabled());
    }
}

// The models whose amplifier level follows the application's master volume.
INSTANTIATE_TEST_SUITE_P(MasterVolumeModels, ChannelReturnTest, ::testing::Values(M8BT, PlugAir));

// In a window 580 high or less the editor scrolls: each slider keeps its own height and
// the column is only as tall as its content, even for an effect with two sliders.
TEST_F(EditorTest, TheScrollLayoutStacksAShortEffectsSlidersWithoutGaps) {
    connect(RoduVod);
    editor(QSize(900, 560));
    editSlot("gate");
    editor(QSize(900, 560));
    const QList<ThickSlider*> shown = sliders().sliders();
    ASSERT_GE(shown.size(), 2);
    for (int i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->height(), shown[0]->height());
        // QRect::bottom() is the last row inside the rectangle. If a slider ends at row 49 and the
        // next begins at 61, the difference is 12 and 11 empty rows lie between them.
        EXPECT_LE(shown[i]->y() - shown[i - 1]->geometry().bottom(), 12) << "slider " << i;
    }
}
