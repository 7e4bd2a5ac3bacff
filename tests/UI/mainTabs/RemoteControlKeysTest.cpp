/*
 * Tests how keys and hotkeys reach the main screen: which key presses are left to a text field,
 * which go to the keyboard controller, and when the tuner hotkey may open or close the tuner page.
 * Hotkeys are driven in two ways, either by emitting on the controller stream directly or by
 * sending a key event that has to travel the whole path from widget to assigned hotkey. Tests of
 * the second way first take away the fixture's key receiver by setting the sink instance to null,
 * and put it back at the end. Results are read from the recorded keys or from the current tuner
 * page, after pending deletions have been flushed.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/midiControllers/MidiControllers.h"
#include "UI/pages/settings/Settings.h"
#include "UI/pages/tuner/TunerPage.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/NuxAppBar.h"
#include "UI/widgets/TunerButton.h"
#include "UI/widgets/common/PageNavigator.h"
#include "midi/controllers/MidiControllerManager.h"

namespace {

constexpr int plugPro = 1;  // a tuner on firmware dated after 2023-01-01

class RemoteControlKeysTest : public ShellTest {
protected:
    // Builds the main screen on first use, so a test can set up the amplifier or the key receiver
    // before the screen exists. Later calls return the same object until the pointer is reset.
    MainTabs& screen() {
        if (!_tabs) {
            _tabs = std::make_unique<MainTabs>();
            _tabs->resize(400, 800);
            _tabs->show();
            QApplication::processEvents();
        }
        return *_tabs;
    }
    std::unique_ptr<MainTabs> _tabs;
};

TEST_F(RemoteControlKeysTest, KeysTypedIntoATextFieldAreNoHotkeys) {
    MainTabs& tabs = screen();
    auto* field = new QLineEdit(tabs.currentPage());
    field->show();
    QApplication::setActiveWindow(&tabs);
    field->setFocus();
    // The test means nothing unless the field really has the focus, so this is asserted before a
    // key is sent.
    ASSERT_EQ(QApplication::focusWidget(), field);
    sendKey(field, QEvent::KeyPress, Qt::Key_Return);
    sendKey(field, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(sink.keys.empty());

    // The same field with the same focus now lets Return through as a hotkey, so editability
    // decides and not the widget's type.
    field->setReadOnly(true);
    sendKey(field, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(sink.keys.size(), 1u) << "a read-only field takes no typing";
}

TEST_F(RemoteControlKeysTest, WithoutAReceiverOfItsOwnTheScreenHandsKeysToTheKeyboardController) {
    // With no receiver set, the screen has to supply its own route to the controllers. This comes
    // before screen() so that the screen is built in that state.
    HidKeySink::setInstance(nullptr);
    MainTabs& tabs = screen();
    std::vector<std::pair<QString, qint64>> seen;
    // The override catches what the controller reports. It holds a reference to a local vector, so
    // it is cancelled as soon as both keys are sent.
    MidiControllerManager::instance().setOnDataOverride(
        [&seen](MidiController& c, qint64 code, std::optional<int>, const QString&) {
            seen.emplace_back(c.name(), code);
        });
    sendKey(&tabs, QEvent::KeyPress, Qt::Key_A, false, QStringLiteral("a"));
    sendKey(&tabs, QEvent::KeyPress, Qt::Key_Return);
    MidiControllerManager::instance().cancelOnDataOverride();
    ASSERT_EQ(seen.size(), 2u);
    // 458756 is 0x00070004: the HID keyboard page 0x07 in the upper half and usage 0x04, the A
    // key, in the lower. Return is usage 0x28 on the same page, hence 0x00070028 below.
    EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("HID Input"), qint64(458756)));
    EXPECT_EQ(seen[1].second, 0x00070028);
    HidKeySink::setInstance(&sink);
}

TEST_F(RemoteControlKeysTest, TheTunerHotkeyOpensAndClosesTheTunerPage) {
    world.addAmpFor(plugPro);
    world.connectAndSettle(6000);
    MainTabs& tabs = screen();
    ASSERT_TRUE(TunerButton::tunerOffered());
    auto& stream = MidiControllerManager::controllerStream();

    Q_EMIT stream.hotkey(HotkeyControl::NextChannel);
    EXPECT_EQ(TunerPage::current(), nullptr) << "other hotkeys on the stream are not the tuner's";
    Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
    ASSERT_NE(TunerPage::current(), nullptr);
    QApplication::processEvents();
    Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
    // Closing leaves the deletion of the page pending, so it is flushed before current() is
    // expected to be null.
    widget_events::flushDeletes();
    EXPECT_EQ(TunerPage::current(), nullptr);

    // A page over the main screen covers the app bar.
    auto* page = MidiControllers::open(&tabs);
    QApplication::processEvents();
    Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
    EXPECT_EQ(TunerPage::current(), nullptr);
    page->closePage();
    widget_events::flushDeletes();

    // A model without a tuner offers none.
    world.control().setDeviceIndex(0);
    Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
    EXPECT_EQ(TunerPage::current(), nullptr);
}

// A page open in the tab shown (Advanced Settings, a device page) covers the main screen
// though the app bar shows beside it, in both layouts; on another tab it covers nothing.
TEST_F(RemoteControlKeysTest, TheTunerHotkeyIsIgnoredUnderAPageOpenInTheTabShown) {
    world.addAmpFor(plugPro);
    world.connectAndSettle(6000);
    auto& stream = MidiControllerManager::controllerStream();
    for (const QSize size : {QSize(400, 800), QSize(900, 560)}) {
        SCOPED_TRACE(size.width());
        // Dropping the old screen makes screen() build a new one, so the second size does not
        // inherit the open page or the selected tab of the first.
        _tabs.reset();
        MainTabs& tabs = screen();
        tabs.resize(size);
        QApplication::processEvents();
        tabs.onSwitchPageIndex(4);
        QApplication::processEvents();
        auto* settings = qobject_cast<Settings*>(tabs.page(4));
        ASSERT_NE(settings, nullptr);
        // The page goes onto the navigator of the Settings tab, not over the window, so the main
        // screen is covered only while that tab is shown.
        settings->navigator()->push(new QWidget(), QStringLiteral("Advanced Settings"));
        QApplication::processEvents();
        Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
        EXPECT_EQ(TunerPage::current(), nullptr);

        tabs.onSwitchPageIndex(0);
        QApplication::processEvents();
        Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
        EXPECT_NE(TunerPage::current(), nullptr) << "the page is not shown on the Editor tab";
        // The second toggle closes the tuner again, so the next size starts without one.
        Q_EMIT stream.hotkey(HotkeyControl::ToggleTuner);
        widget_events::flushDeletes();
        ASSERT_EQ(TunerPage::current(), nullptr);
    }
}

// The tuner page lies over the main screen in the window; a key bound to the tuner
// opens the page and, pressed on the open page, closes it again.
TEST_F(RemoteControlKeysTest, TheTunerKeyOpensAndClosesTheTunerPage) {
    HidKeySink::setInstance(nullptr);
    world.addAmpFor(plugPro);
    world.connectAndSettle(6000);
    QWidget window;
    window.resize(400, 800);
    // The screen is a child of a plain window here, unlike in screen(), which makes it a window
    // itself. The tuner page can then lie beside it in the same parent.
    auto* tabs = new MainTabs(&window);
    tabs->resize(window.size());
    window.show();
    QApplication::processEvents();
    // Keyboard page 0x07 with usage 0x17, the T key. It must equal the code derived from the Qt
    // key event, or the press would not match the assignment.
    constexpr quint32 keyT = 0x00070017;
    MidiControllerManager::instance().hidController()->assignHotkey(
        HotkeyControl::ToggleTuner, 0, keyT, QStringLiteral("T"), false);
    auto pressT = [](QWidget* target) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
        QApplication::sendEvent(target, &e);
    };

    pressT(tabs);
    // A QPointer turns null when its object is destroyed, so the later isNull() check proves that
    // the page was deleted and not merely hidden.
    QPointer<TunerPage> page = TunerPage::current();
    ASSERT_TRUE(page);
    QApplication::processEvents();
    // Where the page's keys arrive: it takes the focus when it opens.
    pressT(page->parentWidget());
    widget_events::flushDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(TunerPage::current(), nullptr);
    HidKeySink::setInstance(&sink);
}

}  // namespace
