#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "UI/RootWindow.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/shell/ShellWorld.h"
#include "utilities/DebugPrint.h"

namespace {

class RootWindowTest : public ShellTest {
protected:
    RootWindowTest() {
        DebugConsole::instance().clear();
        window = std::make_unique<RootWindow>();
        window->show();
    }
    void closeAndAnswer(const char* answer) {
        window->close();
        ASSERT_NE(window->mainTabs()->exitDialog(), nullptr);
        window->mainTabs()->exitDialog()->button(answer)->click();
    }
    std::unique_ptr<RootWindow> window;
};

TEST_F(RootWindowTest, IsTitledTonewellWhateverPresetIsLoadedAndStartsBluetooth) {
    EXPECT_EQ(window->windowTitle(), "Tonewell");
    world.control().setPresetName("Lead");
    EXPECT_EQ(window->windowTitle(), "Tonewell");
    // Bluetooth starts right after the screen is up, not before.
    EXPECT_FALSE(BLEMidiHandler::instance().permissionGranted());
    world.clock.advance(0);
    EXPECT_TRUE(BLEMidiHandler::instance().permissionGranted());
    EXPECT_TRUE(DebugConsole::instance().text().contains("BLE permissions granted!"));
}

// Start-up measurements wait for this line: once, after the first frame.
TEST_F(RootWindowTest, SaysOnceThatItsFirstFrameIsPainted) {
    const QString line = QString::fromLatin1(RootWindow::shownLine());
    window->repaint();
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(DebugConsole::instance().text().count(line), 1);
}

TEST_F(RootWindowTest, ClosingAsksFirstAndNoKeepsTheWindow) {
    window->close();
    AppDialog* d = window->mainTabs()->exitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(d->titleLabel()->text(), "Exit Tonewell?");
    d->button("No")->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isLeaving());
}

TEST_F(RootWindowTest, YesWithoutAnAmplifierClosesAtOnce) {
    closeAndAnswer("Yes");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RootWindowTest, YesLetsTheAmplifierGoBeforeTheWindowCloses) {
    const SimulatedAmp& amp = world.addAmpFor(0);
    world.ble->setAdapterState(BleAdapterState::on);
    world.clock.advance(3000);
    closeDialogs();  // the connection notice
    ASSERT_TRUE(world.control().isConnected());

    closeAndAnswer("Yes");
    EXPECT_EQ(world.ble->disconnectRequests(), QStringList{amp.config().deviceId});
    world.clock.runDue();
    EXPECT_FALSE(BLEMidiHandler::instance().connectedDevice().has_value());
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
