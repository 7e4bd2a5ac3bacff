/*
 * Checks how the main screen reports a connection being set up: in a modal ConnectionDialog when
 * the user asked for it, in a bar when the program began it. Tests either run a whole connection
 * against a SimulatedAmp or send states straight to the window with emitState. A begin starts a
 * timeout of connectionTimeoutMs, after which the failure shows for failureDisplayMs; world.clock
 * is stepped up to and across these limits. Dialogs and bars that may be deleted on closing are
 * held in a QPointer.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <memory>

#include "UI/mainTabs/MainTabs.h"
#include "UI/popups/ConnectionDialog.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/SnackBar.h"
#include "utilities/DebugPrint.h"

namespace {

using State = DeviceConnectionState;
using Fault = SimulatedAmp::Misbehaviour::What;
constexpr int plugPro = 1;

class ConnectionDialogTest : public ShellTest {
protected:
    // The console is shared by the whole process, so lines from an earlier test would otherwise be
    // counted by printed().
    ConnectionDialogTest() { DebugConsole::instance().clear(); }

    // Leaves the Bluetooth adapter as it is: tests that need an amplifier switch it on before
    // calling this, those that only emit states do not.
    void openScreen() {
        tabs = std::make_unique<MainTabs>();
        tabs->resize(400, 800);
        tabs->show();
        world.clock.advance(0);  // Bluetooth starts once the screen is up
    }
    // Bluetooth on and the main screen up; the amplifier comes into range after the
    // start-up scan, and the user scans and picks it. Returns when the dialog opened.
    void connectUntilDialog(SimulatedAmp& amp) {
        // Takes everything off the air, so the start-up scan ends without finding the amplifier.
        // Were it found then, the program would connect by itself and show the bar in place of the
        // dialog.
        world.ble->clearAdvertisements();
        world.ble->setAdapterState(BleAdapterState::on);
        openScreen();
        // 100 ms more than a scan lasts, so the start-up scan is over before the amplifier
        // advertises.
        world.clock.advance(BLEController::kScanDurationMs + 100);
        amp.advertise();
        BLEMidiHandler& handler = BLEMidiHandler::instance();
        handler.startScanning();
        // Polls in 10 ms steps for at most 1 s; the assertion that follows also guards the front()
        // call below.
        for (int i = 0; i < 100 && handler.nuxDevices().isEmpty(); ++i) world.clock.advance(10);
        ASSERT_FALSE(handler.nuxDevices().isEmpty());
        handler.connectChosenDevice(handler.nuxDevices().front().device, nullptr);
        // Up to 2 s. It stops at the step in which the dialog appears, so callers can measure the
        // timeout from there.
        for (int i = 0; i < 200 && !shown(); ++i) world.clock.advance(10);
        ASSERT_TRUE(shown());
    }
    // False as well before the screen exists and while there is no dialog, so it can be polled at
    // any time.
    bool shown() const {
        ConnectionDialog* d = tabs ? tabs->connectionDialog() : nullptr;
        return d && d->isVisible();
    }
    // Lets the program connect by itself, at start or again after a drop, and checks that the
    // window stays usable throughout. Unlike in connectUntilDialog the amplifier's advertisement
    // is left in place, so the start-up scan finds it.
    void unaskedConnectionLeavesTheWindow(bool afterDrop) {
        SimulatedAmp& amp = world.addAmpFor(plugPro);
        world.ble->setAdapterState(BleAdapterState::on);
        openScreen();
        // Waits up to 6 s for the link, not for its set-up: isConnected() turns true well before
        // isConnectionComplete(), and the checks below need the time between them. The extra 10 ms
        // let the window react.
        auto connectionBegun = [this] {
            for (int i = 0; i < 600 && !world.control().isConnected(); ++i) world.clock.advance(10);
            world.clock.advance(10);
        };
        connectionBegun();
        if (afterDrop) {
            // The first connection is set up in full, within 10 s, before it is dropped.
            for (int i = 0; i < 100 && !world.control().isConnectionComplete(); ++i)
                world.clock.advance(100);
            world.ble->dropLink(amp.config().deviceId);
            // Lets the drop arrive. With isConnected() still true, the wait below would end at
            // once on the old link.
            world.clock.advance(10);
            connectionBegun();
        }
        ASSERT_TRUE(world.control().isConnected());
        EXPECT_FALSE(shown());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_NE(tabs->connectionBar(), nullptr);
        EXPECT_EQ(tabs->connectionBar()->text(), "Connecting");
        EXPECT_EQ(tabs->connectionBar()->kind(), SnackBar::Kind::Info) << "progress, no failure";
        EXPECT_TRUE(tabs->connectionTimeoutPending()) << "the 10 s watch still runs";

        // A tab click as the window system delivers it, modality and all.
        ASSERT_NE(tabs->bottomBar(), nullptr);
        const QPoint at =
            tabs->bottomBar()->mapTo(tabs.get(), tabs->bottomBar()->itemRect(2).center());
        // Sent to the QWindow because Qt holds back such clicks while another window is modal; an
        // event sent directly to the bar would arrive even then, and the test would prove nothing.
        QTest::mouseClick(tabs->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs->pageIndex(), 2) << "the click does what it always does";

        // The bar may be deleted when it goes, so the check below accepts a null pointer as well
        // as a hidden bar.
        QPointer<SnackBar> bar = tabs->connectionBar();
        for (int i = 0; i < 100 && !world.control().isConnectionComplete(); ++i)
            world.clock.advance(100);
        ASSERT_TRUE(world.control().isConnectionComplete());
        EXPECT_FALSE(bar && bar->isVisible()) << "the progress goes when the link is set up";
        EXPECT_FALSE(tabs->connectionTimeoutPending());
    }

    // Needs openScreen() first: unlike shown() it does not check tabs for null.
    ConnectionDialog* dialog() const { return tabs->connectionDialog(); }
    // Tells the listeners of a state without any link behind it, so the control's own
    // isConnectionComplete() does not become true through it.
    void emitState(State s) { Q_EMIT world.control().connectStatus(s); }
    // Counts occurrences anywhere in the console text, not whole lines.
    int printed(const QString& line) const { return DebugConsole::instance().text().count(line); }

    std::unique_ptr<MainTabs> tabs;
};

TEST_F(ConnectionDialogTest, ShowsConnectingUntilTheAmplifierHasConnected) {
    connectUntilDialog(world.addAmpFor(plugPro));
    EXPECT_EQ(dialog()->text(), "Connecting");
    EXPECT_TRUE(dialog()->showsSpinner());
    EXPECT_TRUE(tabs->connectionTimeoutPending());

    QPointer<ConnectionDialog> d = dialog();
    for (int i = 0; i < 100 && d && d->isVisible(); ++i) world.clock.advance(100);
    EXPECT_FALSE(d && d->isVisible()) << "closed before the 10 s are up";
    EXPECT_TRUE(world.control().isConnectionComplete());
    EXPECT_FALSE(tabs->connectionTimeoutPending());
    EXPECT_FALSE(tabs->connectionFailed());
    EXPECT_EQ(printed("presets loaded"), 1);
    // Longer than the 10 s timeout and the 3 s failure display together, so a timer left running
    // would have dropped the link by now.
    world.clock.advance(20000);
    EXPECT_TRUE(world.control().isConnected()) << "a completed connection stays";
}

TEST_F(ConnectionDialogTest, AnAmplifierThatNeverCompletesFailsAt10sAndIsDroppedAt13s) {
    SimulatedAmp& amp = world.addAmpFor(plugPro);
    // Set before connecting: the link comes up, but with this request unanswered its set-up never
    // ends.
    amp.misbehave({Fault::Missing, SimulatedAmp::isProFirmwareRequest, -1});
    connectUntilDialog(amp);
    QPointer<ConnectionDialog> d = dialog();

    // One millisecond before the limit, then the limit itself. The text must change exactly there,
    // while the amplifier is not yet dropped.
    world.clock.advance(MainTabs::connectionTimeoutMs - 1);
    EXPECT_EQ(d->text(), "Connecting");
    world.clock.advance(1);
    EXPECT_EQ(d->text(), "Connection Failed!");
    EXPECT_FALSE(d->showsSpinner());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(world.ble->disconnectRequests().isEmpty());

    world.clock.advance(MainTabs::failureDisplayMs - 1);
    EXPECT_TRUE(d && d->isVisible());
    world.clock.advance(1);
    EXPECT_FALSE(d && d->isVisible());
    EXPECT_EQ(world.ble->disconnectRequests(), QStringList{amp.config().deviceId});
    // The request to disconnect is recorded first; the link itself goes when the work due on the
    // clock has run.
    world.clock.runDue();
    EXPECT_FALSE(world.control().isConnected());
}

TEST_F(ConnectionDialogTest, ASecondBeginWhileShownKeepsTheFirstTimeout) {
    openScreen();
    emitState(State::connectionBegin);
    QPointer<ConnectionDialog> d = dialog();
    world.clock.advance(5000);
    emitState(State::connectionBegin);
    EXPECT_EQ(dialog(), d) << "no second dialog";
    // 5 s and 5 s make 10 s from the first begin. Had the second begin restarted the timeout, the
    // failure would come at 15 s and the dialog would still say "Connecting" here.
    world.clock.advance(5000);
    EXPECT_EQ(d->text(), "Connection Failed!") << "10 s from the first begin";
}

TEST_F(ConnectionDialogTest, PresetsLoadedClosesOnlyAConnectionWhoseStepsAreDone) {
    openScreen();
    emitState(State::connectionBegin);
    QPointer<ConnectionDialog> d = dialog();
    // The precondition of the case: presetsLoaded arrives while the steps are still open, so it
    // may print but must not close the dialog.
    ASSERT_FALSE(world.control().isConnectionComplete());
    emitState(State::presetsLoaded);
    EXPECT_TRUE(d && d->isVisible());
    EXPECT_EQ(printed("presets loaded"), 1);
    emitState(State::disconnected);
    EXPECT_TRUE(d && d->isVisible()) << "a disconnection leaves the dialog to its timeout";
    emitState(State::connectionComplete);
    EXPECT_FALSE(d && d->isVisible());
    // A presetsLoaded after completion only prints.
    emitState(State::presetsLoaded);
    EXPECT_EQ(printed("presets loaded"), 2);
}

// The link answered late (a Bluetooth service that stalled): the connection completes while
// the failure shows. It is kept, and the failure is no longer said; the log's "Device
// connection complete" and the window agree.
TEST_F(ConnectionDialogTest, ACompletionDuringTheFailureDisplayKeepsTheAmplifier) {
    SimulatedAmp& amp = world.addAmpFor(plugPro);
    // The 10500 ms delay puts the answer after the timeout at 10 s and before the drop at 13 s, so
    // it comes while the failure shows.
    amp.misbehave({Fault::Late, SimulatedAmp::isProFirmwareRequest, 1, 10500});
    connectUntilDialog(amp);
    QPointer<ConnectionDialog> d = dialog();
    world.clock.advance(MainTabs::connectionTimeoutMs);
    ASSERT_EQ(d->text(), "Connection Failed!");
    // At most 2.5 s, less than the failure display of 3 s, so the wait cannot itself run into the
    // moment of the drop.
    for (int i = 0; i < 25 && !world.control().isConnectionComplete(); ++i)
        world.clock.advance(100);
    ASSERT_TRUE(world.control().isConnectionComplete());
    EXPECT_FALSE(d && d->isVisible()) << "the failure goes";
    // Goes past the time at which the drop would have been requested, to show that it was called
    // off and not just late.
    world.clock.advance(MainTabs::failureDisplayMs);
    EXPECT_TRUE(world.ble->disconnectRequests().isEmpty());
    EXPECT_TRUE(world.control().isConnected());
}

// A new connection that begins during the failure display of an earlier one gets a
// dialog of its own, which the earlier one's end neither closes nor strands.
TEST_F(ConnectionDialogTest, ANewConnectionDuringTheFailureDisplayKeepsItsOwnDialog) {
    openScreen();
    emitState(State::connectionBegin);
    QPointer<ConnectionDialog> failed = dialog();
    world.clock.advance(MainTabs::connectionTimeoutMs);
    // The first failure shows from 10 s. The second connection begins at 11 s, so its dialog is up
    // when the first one's display ends at 13 s; its own timeout is due at 21 s and its closing at
    // 24 s.
    emitState(State::connectionComplete);
    world.clock.advance(1000);
    emitState(State::connectionBegin);
    QPointer<ConnectionDialog> second = dialog();
    ASSERT_NE(second, failed);

    world.clock.advance(MainTabs::failureDisplayMs - 1000);
    EXPECT_FALSE(failed && failed->isVisible());
    ASSERT_TRUE(second && second->isVisible());
    EXPECT_EQ(second->text(), "Connecting");
    // 10 s less the 2 s already spent since the second begin: 8 s more reach its own timeout
    // exactly.
    world.clock.advance(MainTabs::connectionTimeoutMs - (MainTabs::failureDisplayMs - 1000));
    EXPECT_EQ(second->text(), "Connection Failed!");
    world.clock.advance(MainTabs::failureDisplayMs);
    EXPECT_FALSE(second && second->isVisible()) << "it closes after its own failure";
}

TEST_F(ConnectionDialogTest, EscapeNeitherClosesTheDialogNorReachesTheHotkeys) {
    openScreen();
    emitState(State::connectionBegin);
    QPointer<ConnectionDialog> d = dialog();
    sendKey(d, QEvent::KeyPress, Qt::Key_Escape);
    sendKey(d, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(d && d->isVisible());
    d->close();
    EXPECT_TRUE(d && d->isVisible()) << "a close request is refused too";

    // Starts as true so that a callback that is never called fails the check too.
    bool mayLeave = true;
    NestedWillPopScope::maybePop(d, [&](bool ok) { mayLeave = ok; });
    EXPECT_FALSE(mayLeave) << "and so is a back request";

    // Keys that still reach the main screen are not hotkeys while the dialog is up.
    sendKey(tabs.get(), QEvent::KeyPress, Qt::Key_Escape);
    sendKey(tabs.get(), QEvent::KeyPress, Qt::Key_A, false, "a");
    EXPECT_TRUE(sink.keys.empty());

    emitState(State::connectionComplete);
    // A count of exactly one also shows that the keys pressed under the dialog were swallowed, not
    // kept back and delivered now.
    sendKey(tabs.get(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(sink.keys.size(), 1u) << "once it has closed, Escape is a hotkey again";
}

// What the program connects by itself (the start-up scan's find, the amplifier back after
// a drop) tells its progress in a bar: a modal dialog took the window for about 1.5 s and a
// tab click made then was lost.
TEST_F(ConnectionDialogTest, AConnectionAtStartLeavesTheWindowToTheUser) {
    unaskedConnectionLeavesTheWindow(false);
}

TEST_F(ConnectionDialogTest, TheAmplifierBackAfterADropLeavesTheWindowToTheUser) {
    unaskedConnectionLeavesTheWindow(true);
}

TEST_F(ConnectionDialogTest, AnUnaskedConnectionThatNeverCompletesSaysSoInItsBarAndIsDropped) {
    SimulatedAmp& amp = world.addAmpFor(plugPro);
    amp.misbehave({Fault::Missing, SimulatedAmp::isProFirmwareRequest, -1});
    world.ble->setAdapterState(BleAdapterState::on);
    openScreen();
    // Waits for the running timeout, up to 6 s, because no dialog appears that could be polled
    // for.
    for (int i = 0; i < 600 && !tabs->connectionTimeoutPending(); ++i) world.clock.advance(10);
    ASSERT_TRUE(tabs->connectionTimeoutPending());
    world.clock.advance(4000);
    EXPECT_EQ(tabs->connectionBar()->text(), "Connecting… 4 s") << "a slow connection says so";
    // The remaining 6 s of the 10 s; the same bar area must now carry the failure as an error
    // instead of progress.
    world.clock.advance(MainTabs::connectionTimeoutMs - 4000);
    EXPECT_FALSE(shown());
    ASSERT_NE(tabs->connectionBar(), nullptr);
    EXPECT_EQ(tabs->connectionBar()->text(), "Connection Failed!");
    EXPECT_EQ(tabs->connectionBar()->kind(), SnackBar::Kind::Error);
    EXPECT_TRUE(world.ble->disconnectRequests().isEmpty());
    world.clock.advance(MainTabs::failureDisplayMs);
    EXPECT_EQ(world.ble->disconnectRequests(), QStringList{amp.config().deviceId});
    // The program's own connection is tried again, as the search for a dropped one.
    world.clock.runDue();
    EXPECT_TRUE(BLEMidiHandler::instance().reconnecting());
}

// The user's pick that never completes is dropped and left to the user.
TEST_F(ConnectionDialogTest, AFailedConnectionTheUserAskedForIsNotTriedAgain) {
    SimulatedAmp& amp = world.addAmpFor(plugPro);
    amp.misbehave({Fault::Missing, SimulatedAmp::isProFirmwareRequest, -1});
    connectUntilDialog(amp);
    // Timeout and failure display in one step, 13 s together. The drop that follows is the same as
    // for the program's own connection; only the search afterwards must not start.
    world.clock.advance(MainTabs::connectionTimeoutMs + MainTabs::failureDisplayMs);
    world.clock.runDue();
    EXPECT_FALSE(world.control().isConnected());
    EXPECT_FALSE(BLEMidiHandler::instance().reconnecting());
}

}  // namespace
