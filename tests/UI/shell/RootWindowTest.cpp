#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "UI/RootWindow.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/common/WindowPage.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "platform/QuitDeadline.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "support/EventLoopWait.h"
#include "support/FakeNotifier.h"
#include "support/OtherUser.h"
#include "support/StuckDisk.h"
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

// Start-up measurements wait for this line, and what waits for the first frame (the
// allocator handing pages back) for the signal: each once, after the first frame.
TEST_F(RootWindowTest, SaysOnceThatItsFirstFrameIsPainted) {
    const QString line = QString::fromLatin1(RootWindow::shownLine());
    int signalled = 0;
    QObject::connect(window.get(), &RootWindow::firstFrameShown, [&] {
        ++signalled;
        EXPECT_EQ(DebugConsole::instance().text().count(line), 1);
    });
    window->repaint();
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(DebugConsole::instance().text().count(line), 1);
    EXPECT_EQ(signalled, 1);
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

// The end of the session: no question, but the amplifier still goes first.
TEST_F(RootWindowTest, LeavingWithoutAskingStillLetsTheAmplifierGoFirst) {
    const SimulatedAmp& amp = world.addAmpFor(0);
    world.ble->setAdapterState(BleAdapterState::on);
    world.clock.advance(3000);
    closeDialogs();
    ASSERT_TRUE(world.control().isConnected());

    window->leaveWithoutAsking();
    EXPECT_EQ(window->mainTabs()->exitDialog(), nullptr);
    EXPECT_EQ(world.ble->disconnectRequests(), QStringList{amp.config().deviceId});
    world.clock.runDue();
    EXPECT_FALSE(window->isVisible());
}

// A page over the window (the song editor) hands its edits to its opener when it
// closes; leaving the program must close it first, or the edits are lost.
TEST_F(RootWindowTest, LeavingClosesThePagesOverTheWindowSoTheirOwnersSave) {
    auto* below = new WindowPage(QStringLiteral("Below"));
    auto* top = new WindowPage(QStringLiteral("Top"));
    WindowPage::open(window.get(), below);
    WindowPage::open(window.get(), top);
    QStringList closed;
    QObject::connect(below, &WindowPage::closed, [&closed] { closed << "Below"; });
    QObject::connect(top, &WindowPage::closed, [&closed] { closed << "Top"; });

    closeAndAnswer("Yes");
    EXPECT_EQ(closed, (QStringList{"Top", "Below"}));
    EXPECT_FALSE(window->isVisible());
}

// The session ends while the disk does not answer: the window stays for what is left of
// the quit's time, then names what the files lack, in the window and on the desktop,
// before it goes; a disk that answers meanwhile lets it go at once, with nothing to tell.
TEST_F(RootWindowTest, AQuitWhileAWriteDoesNotEndTellsWhatIsNotWrittenBeforeTheWindowGoes) {
    bool loaded = false;
    PresetsStorage::instance().init([&] { loaded = true; });
    ASSERT_TRUE(spinUntil([&] { return loaded; }));
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "the disk answers" : "the disk does not answer");
        QuitDeadline::resetForTests();
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        RootWindow shown;
        shown.show();
        FakeNotifier notifier;
        auto disk = std::make_unique<StuckDisk>();
        PresetsStorage::instance().savePreset(Json::object(), "Lead", "Rock");
        ASSERT_TRUE(disk->waitForWrite());

        shown.leaveWithoutAsking();
        world.clock.advance(QuitDeadline::kForWritesMs - RootWindow::unwrittenShownMs - 1);
        EXPECT_TRUE(shown.isVisible()) << "the write may still end";
        if (answers) {
            disk.reset();
            ASSERT_TRUE(spinUntil([&] { return !shown.isVisible(); }));
            EXPECT_FALSE(shown.toldUnwritten());
            EXPECT_TRUE(notifier.sent.empty());
            continue;
        }
        world.clock.advance(1);
        const std::vector<FileRewriter::Unwritten> lacking = FileRewriter::unwritten();
        ASSERT_EQ(lacking.size(), 1u);
        const QString text = FileRewriter::unwrittenText(lacking);
        EXPECT_TRUE(text.contains("the preset library (1 change since")) << text.toStdString();
        EXPECT_TRUE(shown.isVisible()) << "it says so first";
        SnackBar* bar = SnackBar::current(&shown);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->text(), text);
        EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);
        ASSERT_EQ(notifier.sent.size(), 1u);
        EXPECT_EQ(notifier.sent[0].body, text);
        EXPECT_TRUE(shown.toldUnwritten()) << "the program's end says so too";
        world.clock.advance(RootWindow::unwrittenShownMs);
        EXPECT_FALSE(shown.isVisible()) << "within the quit's time";
        disk.reset();
    }
    QuitDeadline::resetForTests();
}

class RootWindowNoticeTest : public ShellTest {
protected:
    RootWindowNoticeTest() { UserNotices::instance().take(); }
    ~RootWindowNoticeTest() override { UserNotices::instance().take(); }
};

// The core finds an unreadable file before there is a window; the user hears of it
// once the window is up, and of later ones as they come.
TEST_F(RootWindowNoticeTest, NoticesOfTheCoreShowOnceTheWindowIsUp) {
    UserNotices::instance().post("The preset library could not be read.", UserNotices::Kind::Error);
    UserNotices::instance().post("The settings file could not be read.",
                                 UserNotices::Kind::Warning);
    RootWindow window;
    QCoreApplication::processEvents();
    EXPECT_EQ(SnackBar::current(&window), nullptr) << "not before the window shows";
    window.show();
    SnackBar* bar = SnackBar::current(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(),
              "The preset library could not be read.\nThe settings file could not be read.");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error) << "the worse of the two";
    world.clock.advance(60000);
    ASSERT_EQ(SnackBar::current(&window), bar) << "it stays until read";
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_EQ(SnackBar::current(&window), nullptr);

    window.hide();
    window.show();
    EXPECT_EQ(SnackBar::current(&window), nullptr) << "each notice shows once";

    UserNotices::instance().post("tracks.json could not be read.", UserNotices::Kind::Warning);
    QCoreApplication::processEvents();
    bar = SnackBar::current(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "tracks.json could not be read.");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Warning);
}

// A notice about the user's data must not vanish under the next one before it is read,
// and must not hide the next one either: "The track library could not be saved" stood
// unseen behind "tracks.json was not found" until that was put away.
TEST_F(RootWindowNoticeTest, NoticesAboutTheUsersDataStayUntilReadAndStandTogether) {
    RootWindow window;
    window.show();
    UserNotices::instance().post("The settings file could not be read. It was kept as x.",
                                 UserNotices::Kind::Warning);
    QCoreApplication::processEvents();
    SnackBar* setAside = SnackBar::unread(&window);
    ASSERT_NE(setAside, nullptr);

    UserNotices::instance().post("The settings file could not be saved: No space left on device.",
                                 UserNotices::Kind::Error);
    QCoreApplication::processEvents();
    SnackBar* failed = SnackBar::current(&window);
    ASSERT_NE(failed, setAside) << "the failure is not held back behind the warning";
    EXPECT_EQ(failed->text(), "The settings file could not be saved: No space left on device.");
    EXPECT_EQ(failed->kind(), SnackBar::Kind::Error);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_TRUE(setAside->isVisible());
    EXPECT_EQ(SnackBar::queuedUnread(&window), 0);

    // A short result of an action shows with them and goes; the two to be read stay.
    SnackBar* saved = SnackBar::show(&window, "Preset saved", SnackBar::Kind::Success);
    EXPECT_EQ(SnackBar::current(&window), saved);
    for (SnackBar* bar : {setAside, failed}) {
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(saved->geometry().intersects(bar->geometry()));
    }
    world.clock.advance(60000);
    EXPECT_EQ(SnackBar::current(&window), failed);
    EXPECT_TRUE(setAside->isVisible());

    QTest::mouseClick(setAside, Qt::LeftButton);
    EXPECT_EQ(SnackBar::current(&window), failed);
    EXPECT_EQ(SnackBar::all(&window).size(), 1u);
    QTest::mouseClick(failed, Qt::LeftButton);
    EXPECT_EQ(SnackBar::current(&window), nullptr);
}

// A set with four bad songs after a good one, on a machine without audio output: the
// reasons went to stderr while "No audio output device" stood. Each shows at once, in one
// notice that counts them, beside the warning.
TEST_F(RootWindowNoticeTest, EverySongOfASetThatCannotBePlayedIsToldAtOnceInOneNotice) {
    RootWindow window;
    window.show();
    const QString noOutput = "No audio output device was found: the tracks play silently.";
    UserNotices::instance().post(noOutput, UserNotices::Kind::Warning);
    QCoreApplication::processEvents();
    const QStringList reasons = {"the file was not found", "it is not an audio file",
                                 "the file is empty", "the file is damaged"};
    const QStringList songs = {"Deleted", "Text", "Empty", "Damaged"};
    for (int i = 0; i < songs.size(); ++i) {
        UserNotices::instance().post(
            QStringLiteral("\u201C%1\u201D cannot be played: %2").arg(songs[i], reasons[i]),
            UserNotices::Kind::Error);
        QCoreApplication::processEvents();
    }
    std::vector<SnackBar*> bars = SnackBar::all(&window);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->text(), noOutput);
    SnackBar* songsBar = bars[1];
    EXPECT_EQ(songsBar->kind(), SnackBar::Kind::Error);
    QStringList lines = {"4 songs of this set cannot be played:"};
    for (int i = 0; i < songs.size(); ++i)
        lines << QStringLiteral("\u201C%1\u201D: %2").arg(songs[i], reasons[i]);
    EXPECT_EQ(songsBar->text(), lines.join('\n'));
    for (SnackBar* bar : bars) EXPECT_TRUE(bar->isVisible()) << bar->text().toStdString();
    EXPECT_FALSE(bars[0]->geometry().intersects(songsBar->geometry()));
}

// The foot controller's "lost its connection" stood for seconds after the program had
// connected the pedal again by itself: the news of its return takes the notice away.
TEST_F(RootWindowNoticeTest, ANoticeWithdrawnByItsNewsGoes) {
    RootWindow window;
    window.show();
    const QString lost = "The foot controller \"FootCtrl\" lost its connection.";
    UserNotices::instance().post("tracks.json could not be read.", UserNotices::Kind::Warning);
    UserNotices::instance().post(lost, UserNotices::Kind::Warning);
    QCoreApplication::processEvents();
    ASSERT_EQ(SnackBar::current(&window)->text(), "tracks.json could not be read.\n" + lost);
    UserNotices::instance().withdraw(lost);
    QCoreApplication::processEvents();
    ASSERT_EQ(SnackBar::all(&window).size(), 1u);
    EXPECT_EQ(SnackBar::current(&window)->text(), "tracks.json could not be read.");

    // Lost and back before the window took either: nothing shows of it.
    UserNotices::instance().post(lost, UserNotices::Kind::Warning);
    UserNotices::instance().withdraw(lost);
    QCoreApplication::processEvents();
    EXPECT_EQ(SnackBar::all(&window).size(), 1u);
}

// A warning that a wait is under way (a disk that does not answer, a library another
// program holds) goes when the news that it is over comes, shown or still waiting: the
// stale warning must not stand first with the news queued behind it.
TEST_F(RootWindowNoticeTest, TheNewsThatAWaitIsOverPutsAwayTheWarningOfIt) {
    const QString waiting = "The disk of the data folder has not answered for 2 seconds.";
    const QString over = "The disk answered: the preset library is saved.";
    RootWindow window;
    window.show();
    UserNotices::instance().post(waiting, UserNotices::Kind::Warning);
    QCoreApplication::processEvents();
    ASSERT_NE(SnackBar::unread(&window), nullptr);
    EXPECT_EQ(SnackBar::unread(&window)->text(), waiting);

    UserNotices::instance().post(over, UserNotices::Kind::Info, waiting);
    QCoreApplication::processEvents();
    SnackBar* bar = SnackBar::unread(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), over);
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Success);
    EXPECT_EQ(SnackBar::queuedUnread(&window), 0);
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_EQ(SnackBar::current(&window), nullptr);

    // Both before the window took either: only the news shows. A warning of something
    // else in the same notice stays.
    UserNotices::instance().post(waiting, UserNotices::Kind::Warning);
    UserNotices::instance().post("tracks.json could not be read.", UserNotices::Kind::Warning);
    UserNotices::instance().post(over, UserNotices::Kind::Info, waiting);
    QCoreApplication::processEvents();
    bar = SnackBar::unread(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "tracks.json could not be read.\n" + over);
}

// A setting that cannot be written must not look saved: the window says why.
TEST_F(RootWindowNoticeTest, ASettingThatCannotBeSavedSaysWhyInTheWindow) {
    RootWindow window;
    window.show();
    SharedPrefs& prefs = SharedPrefs::instance();
    ASSERT_TRUE(spinUntil([&] { return prefs.isLoaded(); }));
    ASSERT_EQ(SnackBar::current(&window), nullptr);

    const QString folder = QFileInfo(prefs.filePath()).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    AsOtherUser other;  // root writes anywhere; another user cannot
    ASSERT_TRUE(other.enter());
    prefs.setBool("screenAlwaysOn", true);
    const bool idle = FileRewriter::waitAllIdle();
    other.leave();
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(idle);
    QCoreApplication::processEvents();
    SnackBar* bar = SnackBar::current(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(),
              "The settings file could not be saved: Permission denied. The changes are kept and "
              "saving is tried again, and at quit.");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);
}

}  // namespace
