/*
 * Tests the remote control pages from the controller list through the hotkey categories to the
 * rows of one category and the dialogs they open. A test first calls make() to build a simulated
 * world and a host window, then opens a page over the host and finds further pages and dialogs
 * with top() and openDialog(). Time and Bluetooth are simulated, so a scan or connection moves on
 * only when the test runs or advances the clock. Expected rows come partly from fixed lists and
 * partly from the model's own presets, which ties the pages to what the device can do.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "UI/pages/RemotePagesWorld.h"
#include "UI/pages/hotkeysMainPage/HotkeysMainPage.h"
#include "UI/pages/hotkeysSetup/HotkeysSetup.h"
#include "UI/pages/midiControllers/MidiControllers.h"
#include "UI/popups/hotkeyInput/HotkeyInputDialog.h"
#include "UI/popups/midiControlInfo/MidiControlInfoDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/MidiDeviceTile.h"
#include "UI/widgets/ProgressSpinner.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"

namespace {

using namespace remote_test;
using HC = HotkeyControl;

// Names in the order the page shows them, so comparing the list checks order as well as content.
QStringList tileNames(MidiControllers* page) {
    QStringList names;
    for (MidiControllerTile* t : page->tiles()) names << t->controller()->name();
    return names;
}

QStringList rowTitles(HotkeysSetup* page) {
    QStringList titles;
    for (HotkeyRow* r : page->rows()) titles << r->title();
    return titles;
}

// Opens a category page straight over the host, skipping the category menu. The raw pointer is
// good only until the page is closed and its pending deletion runs.
HotkeysSetup* setupPage(std::shared_ptr<MidiController> controller, HotkeyCategory category,
                        QWidget* host) {
    auto* page = new HotkeysSetup(std::move(controller), category);
    WindowPage::open(host, page);
    return page;
}

class ControllerPageTest : public RemotePagesTest {};

TEST_F(ControllerPageTest, WithBluetoothOffTheKeyboardIsListedAndTheUserIsAskedToEnableIt) {
    make(Model::PlugPro, Start::inRange);
    auto* page = MidiControllers::open(host.get());
    EXPECT_EQ(page->title(), QStringLiteral("MIDI/HID Remote Control"));
    EXPECT_EQ(page->statusText()->text(), QStringLiteral("Initializing Bluetooth…"));
    // The adapter is switched off before Bluetooth is initialised, and the queued work then runs
    // on the clock. Until that point the page still shows the initialising text checked above.
    world->world.ble->setAdapterState(BleAdapterState::off);
    BLEMidiHandler::instance().initBle();
    world->world.clock.runDue();
    EXPECT_EQ(tileNames(page), QStringList{QStringLiteral("HID Input")});
    EXPECT_EQ(page->statusText()->text(),
              QStringLiteral("Enable Bluetooth to discover BLE MIDI devices"));
    EXPECT_EQ(page->scanButton()->text(), QStringLiteral("Start Scanning"));
}

TEST_F(ControllerPageTest, ScanningListsFootControllersAndATapConnectsOne) {
    make(Model::PlugPro, Start::inRange);
    world->world.connectAndSettle(20000);
    auto* page = MidiControllers::open(host.get());
    ASSERT_EQ(tileNames(page), (QStringList{"HID Input", "FootCtrl"}));
    EXPECT_TRUE(page->statusText()->text().isEmpty());
    MidiControllerTile* foot = page->tiles()[1];
    EXPECT_EQ(foot->iconColor(), AppColors::grey);
    // The settings button appears only once the foot controller is connected; the keyboard needs
    // no connection and has its button from the start.
    EXPECT_TRUE(foot->settingsButton()->isHidden());
    EXPECT_FALSE(page->tiles()[0]->settingsButton()->isHidden()) << "always for the keyboard";

    page->scanButton()->click();
    // The click alone does not finish the change of scan state, so the work due now has to run
    // before the button text and spinner are read.
    world->world.clock.runDue();
    EXPECT_EQ(page->scanButton()->text(), QStringLiteral("Stop Scanning"));
    EXPECT_FALSE(page->spinner()->isHidden());
    page->scanButton()->click();
    world->world.clock.runDue();
    EXPECT_EQ(page->scanButton()->text(), QStringLiteral("Start Scanning"));
    EXPECT_TRUE(page->spinner()->isHidden());

    ASSERT_EQ(tileNames(page), (QStringList{"HID Input", "FootCtrl"}));
    // The tile is fetched from the page again instead of through the earlier pointer, since
    // scanning and connecting may give the page new tiles.
    page->tiles()[1]->tap();
    world->world.clock.advance(100);
    ASSERT_EQ(page->tiles().size(), 2u);
    EXPECT_EQ(page->tiles()[1]->iconColor(), AppColors::blue);
    EXPECT_FALSE(page->tiles()[1]->settingsButton()->isHidden());
    EXPECT_EQ(top<WindowPage>(), page) << "a tap that connects opens nothing";

    // The same tap has a second meaning once the controller is connected: it opens the setup page
    // instead of connecting.
    page->tiles()[1]->tap();
    auto* setup = top<HotkeysMainPage>();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->title(), QStringLiteral("Setup"));
}

TEST_F(ControllerPageTest, AControllerOutOfReachStaysGrey) {
    make(Model::PlugPro, Start::inRange);
    // The failure is scripted before the world settles, so it is in place when the tap asks for a
    // connection.
    world->world.ble->script(kFootId).connect = ScriptedBLEController::ConnectOutcome::fail;
    world->world.connectAndSettle(20000);
    auto* page = MidiControllers::open(host.get());
    page->tiles()[1]->tap();
    // Going 100 ms past the connect timeout makes sure the attempt has been given up, so grey here
    // is the final state and not that of a connection under way.
    world->world.clock.advance(BLEController::kConnectTimeoutMs + 100);
    EXPECT_EQ(page->tiles()[1]->iconColor(), AppColors::grey);
    EXPECT_EQ(top<WindowPage>(), page);
}

TEST_F(ControllerPageTest, TheBackArrowClosesThePage) {
    make();
    auto* page = MidiControllers::open(host.get());
    page->tiles()[0]->tap();
    ASSERT_NE(top<HotkeysMainPage>(), nullptr);
    top<HotkeysMainPage>()->backButton()->click();
    // The closed page stays a child of the host until its deletion is flushed, and top() would
    // still find it.
    widget_events::flushDeletes();
    EXPECT_EQ(top<HotkeysMainPage>(), nullptr);
    EXPECT_EQ(top<MidiControllers>(), page);
}

class HotkeysMainPageTest : public RemotePagesTest {};

TEST_F(HotkeysMainPageTest, CategoriesFollowTheModelsLooperAndTuner) {
    // The three models differ only at the end of the list: the first has neither looper nor tuner,
    // the second adds Misc for its tuner, and the third also has Looper, placed before JamTracks.
    const struct {
        Model model;
        QStringList entries;
    } rows[] = {
        {Model::PlugAir,
         {"Channel/Preset Hotkeys", "Effect Hotkeys", "Parameter Hotkeys", "Drums Hotkeys",
          "JamTracks Hotkeys"}},
        {Model::PlugPro,
         {"Channel/Preset Hotkeys", "Effect Hotkeys", "Parameter Hotkeys", "Drums Hotkeys",
          "JamTracks Hotkeys", "Misc Hotkeys"}},
        {Model::Space,
         {"Channel/Preset Hotkeys", "Effect Hotkeys", "Parameter Hotkeys", "Drums Hotkeys",
          "Looper Hotkeys", "JamTracks Hotkeys", "Misc Hotkeys"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.model));
        make(row.model, Start::inRange);
        // The page lives on the stack of one round, so it is gone before the next make() replaces
        // the world whose controller it uses.
        HotkeysMainPage page(world->manager().hidController());
        QStringList entries;
        for (const auto& e : page.entries()) entries << e.title;
        EXPECT_EQ(entries, row.entries);
    }
}

TEST_F(HotkeysMainPageTest, AnEntryOpensItsCategory) {
    make();
    auto* page = new HotkeysMainPage(world->foot());
    WindowPage::open(host.get(), page);
    // The category page is closed and flushed in each round, so top() cannot return the page of an
    // earlier entry and hide an entry that opened nothing.
    for (const auto& e : page->entries()) {
        e.button->click();
        auto* setup = top<HotkeysSetup>();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->title(), HotkeysSetup::titleFor(e.category));
        setup->closePage();
        widget_events::flushDeletes();
    }
}

// From the controller list to a category of hotkeys by keys alone: the Scan button, the
// keyboard tile's hotkeys button and each category are stops, marked, and Space opens them.
TEST_F(ControllerPageTest, TheHotkeyPagesAreReachedByKeysAlone) {
    FocusMark::install();
    make(Model::PlugPro, Start::inRange);
    auto* page = MidiControllers::open(host.get());
    world->world.clock.runDue();
    ASSERT_FALSE(page->tiles().empty());
    QApplication::setActiveWindow(host.get());
    QApplication::processEvents();
    // Presses Tab until the target has the focus and tells whether it got there. The limit of 40
    // presses ends the loop when the target is not in the tab order. With no focus yet, the first
    // press goes to the active window.
    const auto tabTo = [](QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from ? from : QApplication::activeWindow(), Qt::Key_Tab);
        }
        return QApplication::focusWidget() == target;
    };
    ASSERT_TRUE(tabTo(page->scanButton())) << "Scan is a stop";
    EXPECT_TRUE(FocusMark::shown(page->scanButton()));
    QToolButton* hotkeys = page->tiles()[0]->settingsButton();
    ASSERT_TRUE(tabTo(hotkeys)) << "the keyboard's hotkeys button is a stop";
    EXPECT_TRUE(FocusMark::shown(hotkeys));
    QTest::keyClick(hotkeys, Qt::Key_Space);
    auto* categories = top<HotkeysMainPage>();
    ASSERT_NE(categories, nullptr);
    // Pending events are handled first, so the new page is laid out and focus has settled before
    // Tab is pressed again.
    QApplication::processEvents();
    QPushButton* first = categories->entries().front().button;
    ASSERT_TRUE(tabTo(first)) << "each category is a stop";
    EXPECT_TRUE(FocusMark::shown(first));
    QTest::keyClick(first, Qt::Key_Space);
    auto* setup = top<HotkeysSetup>();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->title(), HotkeysSetup::titleFor(categories->entries().front().category));
}

class HotkeysSetupTest : public RemotePagesTest {};

TEST_F(HotkeysSetupTest, TheChannelPageListsTheModelsChannelsBetweenChannelAndPresetSteps) {
    make(Model::M8BT, Start::inRange);
    auto* page = setupPage(world->manager().hidController(), HotkeyCategory::Channels, host.get());
    EXPECT_EQ(rowTitles(page),
              (QStringList{"Previous Channel", "Next Channel", "Channel 1", "Channel 2",
                           "Channel 3", "Previous Preset", "Next Preset",
                           "Previous Preset in Category", "Next Preset in Category"}));
    // Titles count from 1 and indices from 0, so Channel 3 carries index 2 and Channel 2 takes the
    // colour at position 1.
    EXPECT_EQ(page->row("Channel 3")->spec().index, 2);
    EXPECT_EQ(page->row("Channel 2")->spec().color,
              world->device().getPreset(0)->channelColorsList()[1]);
    for (HotkeyRow* r : page->rows()) EXPECT_EQ(r->assignedText(), QStringLiteral("None"));
}

TEST_F(HotkeysSetupTest, RangePagesListTheirActionsInOrder) {
    make();
    const struct {
        HotkeyCategory category;
        QStringList titles;
    } rows[] = {
        {HotkeyCategory::Drums,
         {"Start/Stop", "Volume", "Tempo -1", "Tempo +1", "Tempo -5", "Tempo +5", "Tap Tempo",
          "Previous Style", "Next Style"}},
        {HotkeyCategory::Looper, {"Record/Play/Overdub", "Stop", "Clear", "Undo/Redo", "Level"}},
        {HotkeyCategory::JamTracks,
         {"Play/Pause", "Previous Track", "Next Track", "Rewind", "Fast Forward", "A-B Repeat"}},
        {HotkeyCategory::Misc, {"Toggle Tuner"}},
    };
    // These lists do not depend on the connected model: the looper category is opened directly
    // here, though the category menu offers it only for some models.
    for (const auto& row : rows) {
        auto* page = setupPage(world->foot(), row.category, host.get());
        EXPECT_EQ(rowTitles(page), row.titles);
        page->closePage();
    }
}

TEST_F(HotkeysSetupTest, OnTheKeyboardValueHotkeysAreDisabledButTheDelayTapIsNot) {
    make();
    auto* page =
        setupPage(world->manager().hidController(), HotkeyCategory::EffectParameters, host.get());
    ASSERT_FALSE(page->rows().empty());
    EXPECT_EQ(page->rows().front()->title(), QStringLiteral("Volume"));
    // Counting the tap tempo rows guards the loop below: without the count, a page lacking the row
    // would pass, since its branch would never run.
    int taps = 0;
    for (HotkeyRow* r : page->rows()) {
        SCOPED_TRACE(r->title().toStdString());
        if (r->spec().control == HC::DelayTapTempo) {
            ++taps;
            EXPECT_TRUE(r->isEnabled());
            EXPECT_TRUE(r->subtitle().isEmpty());
            EXPECT_TRUE(r->title().endsWith(QStringLiteral(" Tap Tempo")));
        } else {
            // A key press carries no value, so rows that set a parameter are disabled on the
            // keyboard, while tapping a tempo needs only presses.
            EXPECT_FALSE(r->isEnabled());
            EXPECT_EQ(r->subtitle(), QStringLiteral("Not supported in HID mode"));
        }
    }
    EXPECT_EQ(taps, 1);
    // The foot controller has them all.
    auto* foot = setupPage(world->foot(), HotkeyCategory::EffectParameters, host.get());
    for (HotkeyRow* r : foot->rows()) EXPECT_TRUE(r->isEnabled());
    ASSERT_NE(foot->row("Amplifier Gain"), nullptr);
    // For parameter rows the index holds the controller handle id, not the row's position or a
    // slot number.
    EXPECT_EQ(foot->row("Amplifier Gain")->spec().index, int(ControllerHandleId::ampGain));
}

TEST_F(HotkeysSetupTest, TheEffectPageOffersOnlyWhatASlotCanDo) {
    make(Model::PlugAir, Start::inRange);
    auto* page =
        setupPage(world->manager().hidController(), HotkeyCategory::EffectSlots, host.get());
    Preset& preset = world->preset();
    for (const ProcessorInfo& info : world->device().processorList()) {
        SCOPED_TRACE(info.longName.toStdString());
        // Slots are looked up by effect id, because the order of the processor list need not be
        // the order of the slots in the preset.
        const int slot = *preset.getSlotFromFXID(info.nuxFXID);
        const bool switchable = preset.slotSwitchable(slot);
        // Stepping to the next effect makes sense only with at least two to choose from; a slot
        // with one gets no such row.
        const bool choices = preset.getEffectsForSlot(slot).size() >= 2;
        EXPECT_EQ(page->row("Toggle " + info.longName) != nullptr, switchable);
        EXPECT_EQ(page->row("Switch " + info.longName + " on") != nullptr, switchable);
        EXPECT_EQ(page->row("Next " + info.longName) != nullptr, choices);
        // A slot that can neither be switched nor changed must not appear under any title,
        // including ones the three lookups above do not name.
        if (!switchable && !choices) {
            for (HotkeyRow* r : page->rows()) EXPECT_FALSE(r->title().contains(info.longName));
        }
    }
    ASSERT_NE(page->row("Toggle Delay"), nullptr);
    EXPECT_EQ(page->row("Toggle Delay")->spec().index, int(ControllerHandleId::delayToggle));
}

TEST_F(HotkeysSetupTest, DraggingTheListScrollsItWithoutOpeningTheLearnDialog) {
    make();
    auto* page = setupPage(world->foot(), HotkeyCategory::EffectParameters, host.get());
    QApplication::processEvents();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    HotkeyRow* row = page->rows()[3];
    // The path is kept in global coordinates because the row itself moves as the list scrolls.
    // Each event maps its point back to where the row is at that moment, so the pointer's travel
    // stays true.
    const QPointF start = row->mapToGlobal(QPointF(100, 20));
    auto send = [row](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // Qt reports no causing button for a move; the held button is passed in the buttons
        // argument instead.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, row->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Four moves of 50 pixels, at -50, -100, -150 and -200, take the pointer well beyond a tap
    // before it is released at the last point.
    for (int i = 1; i <= 4; ++i)
        send(QEvent::MouseMove, start + QPointF(0, -50 * i), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(0, -200), Qt::NoButton);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(openDialog<HotkeyInputDialog>(), nullptr);
}

// A phone-narrow window: every row's assigned label stays whole inside the list's
// viewport (beside its scroll bar), and the learn dialog stands centred over the window.
TEST_F(HotkeysSetupTest, ANarrowWindowCutsNoLabelAndCentresTheLearnDialog) {
    make();
    host->resize(360, 640);
    auto* page = setupPage(world->foot(), HotkeyCategory::EffectParameters, host.get());
    QApplication::processEvents();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_FALSE(page->rows().empty());
    for (HotkeyRow* row : page->rows()) {
        QLabel* assigned = nullptr;
        // The row does not expose its label, so it is found by its text, which has to equal
        // assignedText().
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->text() == row->assignedText()) assigned = l;
        ASSERT_NE(assigned, nullptr) << row->title().toStdString();
        // The label's position is taken relative to the viewport, not the page, so space covered
        // by the scroll bar does not count as visible.
        const QRect inViewport(assigned->mapTo(scroll->viewport(), QPoint(0, 0)), assigned->size());
        EXPECT_LE(inViewport.right(), scroll->viewport()->width()) << row->title().toStdString();
        // Being inside the viewport is not enough: a label squeezed below its size hint would fit
        // and still cut its text.
        EXPECT_GE(assigned->width(), assigned->sizeHint().width()) << row->title().toStdString();
    }

    page->row("Volume")->tap();
    auto* dialog = openDialog<HotkeyInputDialog>();
    ASSERT_NE(dialog, nullptr);
    const QRect window(host->mapToGlobal(QPoint(0, 0)), host->size());
    const QRect box = dialog->frameGeometry();
    EXPECT_TRUE(window.contains(box)) << "within the window";
    // Two pixels of slack allow for the rounding of centres when sizes are odd or even.
    EXPECT_LE(std::abs(box.center().x() - window.center().x()), 2);
    EXPECT_LE(std::abs(box.center().y() - window.center().y()), 2);
    dialog->closeThen(nullptr);
}

TEST_F(HotkeysSetupTest, ARowShowsTheLabelOfItsAssignment) {
    make();
    // The hotkey is assigned before the page is built, so this checks what a new row reads from
    // the controller. The label is passed in beside the code, and the row shows it unchanged.
    world->foot()->assignHotkey(HC::NextChannel, 0, 0xB0147F, "CC 14 7f", false);
    auto* page = setupPage(world->foot(), HotkeyCategory::Channels, host.get());
    EXPECT_EQ(page->row("Next Channel")->assignedText(), QStringLiteral("CC 14 7f"));
    EXPECT_EQ(page->row("Previous Channel")->assignedText(), QStringLiteral("None"));
}

TEST_F(HotkeysSetupTest, TheInfoButtonShowsWhichParameterEachEffectWouldTake) {
    make();
    auto* page = setupPage(world->foot(), HotkeyCategory::EffectParameters, host.get());
    HotkeyRow* mix = nullptr;
    // Titles are the wrong key here: the row is found by its control and its handle id, which stay
    // the same whatever the row is called.
    for (HotkeyRow* r : page->rows())
        if (r->spec().control == HC::ParameterSet &&
            r->spec().index == int(ControllerHandleId::reverbMix))
            mix = r;
    ASSERT_NE(mix, nullptr);
    ASSERT_NE(mix->infoButton(), nullptr);
    mix->infoButton()->click();
    auto* info = openDialog<MidiControlInfoDialog>();
    ASSERT_NE(info, nullptr);
    Preset& preset = world->preset();
    int reverbSlot = -1;
    // The reverb slot is recognised by the toggle handle of its first effect, so the test does not
    // depend on where the model places reverb in its chain.
    for (int s = 0; s < world->device().effectsChainLength(); ++s)
        if (preset.getEffectsForSlot(s).front()->midiControlToggle()->id ==
            ControllerHandleId::reverbToggle)
            reverbSlot = s;
    const auto& effects = preset.getEffectsForSlot(reverbSlot);
    ASSERT_EQ(info->rows().size(), effects.size());
    for (size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(info->rows()[i].first, effects[i]->name());
        // The expected text is worked out from the effect itself: the name of the parameter bound
        // to the reverb mix handle, or N/A when none is. Parameters without a handle are passed
        // over.
        QString expected = QStringLiteral("N/A");
        for (const Parameter* p : effects[i]->parameters())
            if (p->handle() && p->handle()->id == ControllerHandleId::reverbMix)
                expected = p->name();
        EXPECT_EQ(info->rows()[i].second, expected);
    }
    // Every handle the page offers answers at least one effect.
    EXPECT_NE(std::find_if(info->rows().begin(), info->rows().end(),
                           [](const auto& r) { return r.second != QStringLiteral("N/A"); }),
              info->rows().end());
}

}  // namespace

namespace {

// The learn dialog from the keyboard alone: Tab stops on the rows, never on the list
// around them; Enter opens the row's dialog, and once it is closed the focus is back on
// that row, marked, though the rows were made anew.
TEST_F(HotkeysSetupTest, EnterOnARowOpensItsLearnDialogAndTheFocusComesBackToTheRow) {
    FocusMark::install();
    make();
    auto* page = setupPage(world->foot(), HotkeyCategory::Channels, host.get());
    QApplication::setActiveWindow(host.get());
    QApplication::processEvents();
    const auto focusedRow = [] { return qobject_cast<HotkeyRow*>(QApplication::focusWidget()); };
    HotkeyRow* row = nullptr;
    // At most 30 presses of Tab; the loop ends early once the wanted row has the focus. The check
    // inside fails as soon as the list itself takes a stop.
    for (int i = 0; i < 30 && !row; ++i) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : host.get();
        QTest::keyClick(from, Qt::Key_Tab);
        ASSERT_EQ(qobject_cast<QScrollArea*>(QApplication::focusWidget()), nullptr);
        if (HotkeyRow* r = focusedRow(); r && r->title() == QLatin1String("Next Channel")) row = r;
    }
    ASSERT_NE(row, nullptr) << "Tab reaches the rows";
    EXPECT_TRUE(FocusMark::shown(row));

    for (int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // The key goes to whatever has the focus, not to the row found above: after the first
        // round that row may have been replaced, and its pointer must not be used.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        auto* dialog = openDialog<HotkeyInputDialog>();
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        // The dialog has to be gone and the host active again before focus is read, because the
        // focus comes back to the row only after the dialog has closed.
        widget_events::flushDeletes();
        QApplication::setActiveWindow(host.get());
        QApplication::processEvents();
        ASSERT_EQ(openDialog<HotkeyInputDialog>(), nullptr);
        HotkeyRow* back = focusedRow();
        ASSERT_NE(back, nullptr) << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->metaObject()->className()
                                         : "no focus");
        EXPECT_EQ(back->title(), QStringLiteral("Next Channel"));
        EXPECT_TRUE(FocusMark::shown(back));
        // The focused row must belong to the page's current list; an old row with the same title
        // would pass the title check alone.
        EXPECT_TRUE(std::find(page->rows().begin(), page->rows().end(), back) !=
                    page->rows().end());
    }
}

}  // namespace
