#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/jamTracks/JamTracksShellWorld.h"
#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/pages/settings/Settings.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/popups/ConnectionDialog.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/DeviceList.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/MediaLibrary.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/ble_controllers/BLEController.h"

namespace {

constexpr int plugPro = 1;

// One artist with one album of two songs, answered at once.
class OneAlbumLibrary final : public MediaLibrary {
public:
    void queryArtists(Answer done) override { done({{{"artist", "Band"}}}); }
    void queryAlbums(const QString& artist, Answer done) override {
        done({{{"album", "First"}, {"album_id", "1"}, {"artist", artist}}});
    }
    void querySongs(const QString&, Answer done) override {
        done({{{"title", "Song A"}, {"artist", "Band"}, {"_uri", "file:///m/a.flac"}},
              {{"title", "Song B"}, {"artist", "Band"}, {"_uri", "file:///m/b.flac"}}});
    }
};

// The main screen beside a connected Dururo Zaza Dez, with two tracks and a setlist,
// driven from the keyboard alone.
class PageKeyboardRoundTest : public JamTracksTest {
protected:
    PageKeyboardRoundTest() {
        amp = &world.addAmpFor(plugPro);
        bool loaded = false;
        data().waitLoading([&] { loaded = true; });
        spinUntil([&] { return loaded; });
        addTracks(2);
        addSetlist(QStringLiteral("Gig"), {0});
        flushWrites();
        MediaLibrary::setInstance(&library);
    }
    ~PageKeyboardRoundTest() override {
        tabs.reset();
        widget_events::flushDeletes();
        MediaLibrary::setInstance(nullptr);
    }

    void openWindow(QSize size) {
        tabs = std::make_unique<MainTabs>();
        tabs->resize(size);
        tabs->show();
        QApplication::setActiveWindow(tabs.get());
        tabs->setFocus();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            world.clock.advance(50);
            QApplication::processEvents();
        }
    }
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : tabs.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }
    template <typename Fits>
    QWidget* tabTo(Fits fits) {
        for (int i = 0; i < 300; ++i) {
            type(Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus && fits(focus)) return focus;
        }
        return nullptr;
    }
    QWidget* tabToNamed(const QString& name) {
        return tabTo([&](QWidget* w) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            return w->objectName() == name || w->accessibleName() == name ||
                   (button && button->text() == name);
        });
    }
    // The page on top: over the window, or else in the tab shown.
    QWidget* topPage() const {
        const QList<PageNavigator*> shown = PageNavigator::shownIn(tabs.get());
        return shown.isEmpty() ? nullptr : shown.first()->topPage();
    }

    // At least a strip of the control lies inside the window and every area around it.
    bool inSight(const QWidget* w) const {
        QRect r(w->mapTo(tabs.get(), QPoint(0, 0)), w->size());
        for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget())
            r &= QRect(a->mapTo(tabs.get(), QPoint(0, 0)), a->size());
        return r.height() >= std::min(w->height(), 16) && r.width() >= std::min(w->width(), 16);
    }
    static bool marked(const QWidget* w) {
        if (!FocusMark::shown(w)) return false;
        if (FocusMark::paintsOwnMark(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w))
            return true;
        return FocusMark::layer() && FocusMark::layer()->parentWidget() == w;
    }
    static std::string describe(const QWidget* w) {
        return std::string(w->metaObject()->className()) + " '" +
               (w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName())
                   .toStdString() +
               "'";
    }

    // Tab round the page on top, then Shift+Tab back round it: each stop is in sight,
    // marked, and on the page (a page in a tab also has the window's frame round it:
    // the page tiles, the bars).
    void walkRound(const std::string& name) {
        QWidget* page = topPage();
        ASSERT_NE(page, nullptr) << name;
        PageNavigator* nav = PageNavigator::of(page);
        const bool overWindow = !nav->root();
        // The page with its bar and back arrow.
        while (!qobject_cast<WindowPage*>(page)) page = page->parentWidget();
        // A stop by what it is and where it stands: a page may build its rows anew
        // while the round goes on (a scan ending).
        const auto key = [&](const QWidget* w) {
            // Across, not down: the rows scroll up and down as the focus goes round.
            auto* button = qobject_cast<const QAbstractButton*>(w);
            return describe(w) + " '" + (button ? button->text().toStdString() : "") + "' at x " +
                   std::to_string(w->mapTo(w->window(), QPoint(0, 0)).x());
        };
        QList<std::string> rounds[2];
        int onPageStops = 0;
        for (int way = 0; way < 2; ++way) {
            for (int i = 0; i < 250; ++i) {
                type(way ? Qt::Key_Backtab : Qt::Key_Tab, way ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget* f = QApplication::focusWidget();
                ASSERT_NE(f, nullptr) << name;
                // Round once: back at a stop seen (the first, unless the page was
                // still laying itself out at the first step).
                if (rounds[way].contains(key(f))) break;
                rounds[way].append(key(f));
                onPageStops += page->isAncestorOf(f) ? 1 : 0;
                const bool onPage = page->isAncestorOf(f) ||
                                    (!overWindow && !nav->root()->isAncestorOf(f) &&
                                     !tabs->currentPage()->isAncestorOf(f)) ||
                                    (!overWindow && page->isAncestorOf(f));
                EXPECT_TRUE(onPage) << name << ": " << describe(f) << " is not on the page";
                EXPECT_FALSE(PageNavigator::isCovered(f)) << name << ": " << describe(f);
                EXPECT_TRUE(f->isVisible() && inSight(f)) << name << ": " << describe(f);
                EXPECT_TRUE(marked(f)) << name << ": " << describe(f) << " shows no mark";
                // Its mark framed the whole list, and Space or Enter on it did nothing.
                EXPECT_EQ(qobject_cast<QScrollArea*>(f), nullptr)
                    << name << ": " << describe(f) << " is a scroll area";
            }
            ASSERT_LT(rounds[way].size(), 249) << name << ": the round never came back";
        }
        EXPECT_GT(onPageStops, 0) << name << ": no stop of the page";
        const std::set<std::string> forward(rounds[0].begin(), rounds[0].end());
        const std::set<std::string> back(rounds[1].begin(), rounds[1].end());
        EXPECT_EQ(forward, back) << name << ": the round back has other stops";
    }

    // Enter on the control named opener opens a page; its round is walked; Escape
    // closes it and the focus is back on the control that opened it, marked.
    void openWalkAndClose(const QString& opener, const std::function<void()>& more = {}) {
        const std::string name = opener.toStdString();
        QWidget* from = tabToNamed(opener);
        ASSERT_NE(from, nullptr) << name << " is no stop";
        QWidget* before = topPage();
        type(Qt::Key_Return);
        ASSERT_NE(topPage(), before) << name << " opened no page";
        walkRound(name);
        if (more) more();
        type(Qt::Key_Escape);
        ASSERT_EQ(topPage(), before) << name;
        QWidget* back = QApplication::focusWidget();
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(describe(back), describe(from)) << name;
        EXPECT_TRUE(marked(back)) << name << ": " << describe(back);
    }

    void showTab(int index) {
        tabs->onSwitchPageIndex(index);
        settle();
        tabs->setFocus(Qt::TabFocusReason);
    }

    SimulatedAmp* amp = nullptr;
    OneAlbumLibrary library;
    std::unique_ptr<MainTabs> tabs;
};

// Each page the navigator opens over another, at the smallest size tried and at a
// common one, in the side-drawer layout and in the bottom-bar one.
TEST_F(PageKeyboardRoundTest, EveryStopOfEachPageOpenedOverAnotherIsOnItInSightAndMarked) {
    world.connectAndSettle(6000);
    for (const QSize size : {QSize(683, 384), QSize(900, 700)}) {
        SCOPED_TRACE(size.width());
        openWindow(size);

        // Settings: its own pages, the model's pages and the remote-control pages.
        showTab(MainTabs::settingsTab);
        for (const char* row : {"Advanced Settings", "USB Audio Settings", "Bluetooth Audio EQ",
                                "Speaker EQ", "Tuner"}) {
            if (!tabs->currentPage()->findChild<SettingsTile*>(QString::fromLatin1(row))) continue;
            openWalkAndClose(QString::fromLatin1(row));
        }
        openWalkAndClose(QStringLiteral("Remote Control"), [&] {
            // The keyboard's hotkeys, and every category of them.
            openWalkAndClose(QStringLiteral("Hotkeys"), [&] {
                const QStringList categories = {"Channel/Preset Hotkeys", "Effect Hotkeys",
                                                "Parameter Hotkeys",      "Drums Hotkeys",
                                                "JamTracks Hotkeys",      "Misc Hotkeys"};
                for (const QString& category : categories) openWalkAndClose(category);
            });
        });

        // Jam Tracks: a setlist, the song editor, the media library and its pages.
        showTab(MainTabs::jamTracksTab);
        auto* jam = qobject_cast<JamTracks*>(tabs->currentPage());
        ASSERT_NE(jam, nullptr);
        openWalkAndClose(QStringLiteral("Gig"));
        jam->tabBar()->setCurrentIndex(1);
        settle();
        auto* tracks = jam->findChild<TracksPage*>();
        ASSERT_NE(tracks, nullptr);
        QWidget* row = tabTo([](QWidget* w) { return qobject_cast<JamListRow*>(w) != nullptr; });
        ASSERT_NE(row, nullptr);
        tracks->editTrack(data().tracks.front());
        settle();
        walkRound("song editor");
        type(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), row) << "back on the track's row";
        tracks->openMediaLibrary();
        settle();
        walkRound("media library");
        openWalkAndClose(QStringLiteral("Band"),
                         [&] { openWalkAndClose(QStringLiteral("First")); });
        type(Qt::Key_Escape);
        tabs.reset();
        widget_events::flushDeletes();
    }
}

// Enter on the amplifier's row connected it, and the focus went to the drawer's first
// button: the rows were built anew while the connection dialog had the keyboard.
TEST_F(PageKeyboardRoundTest, AfterAConnectByEnterTheFocusIsOnThePressedRow) {
    // Found by the user's scan, after the start-up scan missed it.
    world.ble->clearAdvertisements();
    world.ble->setAdapterState(BleAdapterState::on);
    openWindow(QSize(800, 480));
    world.clock.advance(BLEController::kScanDurationMs + 100);
    amp->advertise();
    BLEMidiHandler& handler = BLEMidiHandler::instance();
    handler.startScanning();
    world.clock.advance(BLEController::kScanDurationMs + 100);
    ASSERT_FALSE(handler.nuxDevices().isEmpty());
    showTab(MainTabs::settingsTab);
    auto* list = tabs->currentPage()->findChild<DeviceList*>();
    ASSERT_NE(list, nullptr);
    QWidget* row = tabTo([&](QWidget* w) { return list->isAncestorOf(w); });
    ASSERT_NE(row, nullptr);
    const QString rowName = row->objectName();
    type(Qt::Key_Return);
    ASSERT_NE(tabs->connectionDialog(), nullptr) << "Enter connects";
    for (int i = 0; i < 100 && !world.control().isConnectionComplete(); ++i) settle();
    ASSERT_TRUE(world.control().isConnectionComplete());
    settle();
    ASSERT_TRUE(openDialogs().isEmpty()) << "the connection dialog has closed";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), rowName) << describe(focus);
    EXPECT_TRUE(list->isAncestorOf(focus) || tabs->currentPage()->isAncestorOf(focus));
    EXPECT_TRUE(marked(focus)) << describe(focus);
}

}  // namespace
