#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <map>

#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/jamTracks/JamTracksShellWorld.h"
#include "UI/pages/midiControllers/MidiControllers.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/common/WindowPage.h"

namespace {

bool isNotice(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const SnackBar*>(w)) return true;
    return false;
}

bool isControl(const QWidget* w) {
    if (qobject_cast<const MainTabs*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w) || (w->focusPolicy() & Qt::ClickFocus);
}

// Every enabled control the user sees in window, with the part of it in sight (clipped by
// its parents), in window coordinates. Under a page over the window only that page's.
std::vector<std::pair<QWidget*, QRect>> controlsInSight(QWidget* window) {
    QWidget* top = nullptr;
    for (auto* page : window->findChildren<WindowPage*>(QString(), Qt::FindDirectChildrenOnly))
        if (page->isVisible()) top = page;
    std::vector<std::pair<QWidget*, QRect>> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || isNotice(w) || !isControl(w)) continue;
        if (top && !top->isAncestorOf(w)) continue;
        QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (!r.isEmpty()) found.emplace_back(w, r);
    }
    return found;
}

std::string describe(const QWidget* w) {
    QString name = w->accessibleName();
    if (name.isEmpty()) name = w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && name.isEmpty()) name = b->text();
    return (QString::fromLatin1(w->metaObject()->className()) + " " + name).toStdString();
}

class NoticePlacesTest : public JamTracksTest {
protected:
    MainTabs& screen(QSize size) {
        if (!_tabs) {
            _tabs = std::make_unique<MainTabs>();
            _tabs->show();
        }
        _tabs->resize(size);
        QCoreApplication::processEvents();
        return *_tabs;
    }
    // Notices of each sort at once: one to be read over two lines, a failure, a short one.
    void showNotices() {
        SnackBar::showUntilRead(_tabs.get(),
                                "The track library (\"tracks.json\") was not found, so the 3 songs "
                                "of the setlists cannot be played.",
                                SnackBar::Kind::Warning);
        SnackBar::showUntilRead(_tabs.get(), "The track library could not be saved: Disk full",
                                SnackBar::Kind::Error);
        SnackBar::show(_tabs.get(), "The amplifier is connected again", SnackBar::Kind::Success);
    }
    void expectNothingUnderTheNotices(const std::string& where) {
        QCoreApplication::processEvents();
        std::vector<SnackBar*> shown;
        for (SnackBar* bar : SnackBar::all(_tabs.get()))
            if (bar->isVisible()) shown.push_back(bar);
        ASSERT_FALSE(shown.empty()) << where;
        for (const auto& [control, inSight] : controlsInSight(_tabs.get()))
            for (SnackBar* bar : shown)
                EXPECT_FALSE(inSight.intersects(bar->geometry()))
                    << where << ": " << describe(control) << " under \""
                    << bar->text().left(30).toStdString() << "\"";
    }
    std::unique_ptr<MainTabs> _tabs;
};

// The notices covered "New Setlist", a setlist's "+", the equaliser's labels, Scan and
// Disconnect, and the Settings rows: at every size, on every page, they stand in a strip of
// their own, and the page lies above it.
TEST_F(NoticePlacesTest, NoEnabledControlLiesUnderANoticeOnAnyPageAtAnySize) {
    addTracks(3);
    const SetlistPtr gig = addSetlist("Gig", {0, 1, 2});
    const QSize sizes[] = {{480, 800}, {800, 480}, {900, 700}, {1400, 820}, {1920, 1080}};
    for (const QSize size : sizes) {
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        MainTabs& tabs = screen(size);
        showNotices();
        for (int tab = 0; tab < MainTabs::tabCount; ++tab) {
            tabs.onSwitchPageIndex(tab);
            expectNothingUnderTheNotices(at + " tab " + std::to_string(tab));
        }
        tabs.onSwitchPageIndex(MainTabs::jamTracksTab);
        auto* jam = qobject_cast<JamTracks*>(tabs.currentPage());
        ASSERT_TRUE(jam);
        jam->showAllTracks();
        expectNothingUnderTheNotices(at + " Tracks");
        jam->showSetlist(gig);
        expectNothingUnderTheNotices(at + " setlist");
        jam->navigator()->pop();

        MidiControllers* remote = MidiControllers::open(&tabs);
        ASSERT_TRUE(remote);
        expectNothingUnderTheNotices(at + " Remote Control");
        remote->closePage();
        QCoreApplication::processEvents();
        for (SnackBar* bar : SnackBar::all(&tabs)) bar->dismiss();
        widget_events::flushDeletes();
    }
}

// Pressing the notice over a Settings row opened that row's page, and over a setlist's
// rows opened another song: the press puts the notice away and does nothing else.
TEST_F(NoticePlacesTest, APressOnANoticeOnlyPutsItAway) {
    MainTabs& tabs = screen({900, 700});
    tabs.onSwitchPageIndex(4);
    SnackBar* bar =
        SnackBar::showUntilRead(&tabs, "No audio output device", SnackBar::Kind::Warning);
    QCoreApplication::processEvents();
    const QList<PageNavigator*> before = PageNavigator::shownIn(&tabs);
    QTest::mouseClick(tabs.windowHandle(), Qt::LeftButton, {}, bar->geometry().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(SnackBar::current(&tabs), nullptr);
    EXPECT_EQ(PageNavigator::shownIn(&tabs), before) << "no page opened";
    EXPECT_EQ(tabs.pageIndex(), 4);
    EXPECT_TRUE(openDialogs().isEmpty());
}

// At 900x700 the drop's line pushed the whole editor down 52 px (Compare from y 60 to
// 112), and clicks aimed during the drop landed on other rows. A notice that comes or goes
// moves no control of the editor.
TEST_F(NoticePlacesTest, ALinkDropOnTheEditorMovesNoControl) {
    SimulatedAmp& amp = world.addAmpFor(1);
    world.connectAndSettle(6000);
    MainTabs& tabs = screen({900, 700});
    tabs.onSwitchPageIndex(0);
    ASSERT_TRUE(world.control().isConnectionComplete());
    auto* editor = qobject_cast<PresetEditor*>(tabs.page(0));
    ASSERT_TRUE(editor);
    std::map<QWidget*, QRect> before;
    for (const auto& [w, r] : controlsInSight(&tabs))
        if (editor->isAncestorOf(w)) before[w] = QRect(w->mapTo(&tabs, QPoint(0, 0)), w->size());
    ASSERT_GT(before.size(), 5u);
    const QPoint compare = editor->compareButton()->mapTo(&tabs, QPoint(0, 0));

    world.ble->clearAdvertisements();
    world.ble->dropLink(amp.config().deviceId);
    world.clock.runDue();
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->linkNotice()->isVisible()) << "the drop is told";
    EXPECT_EQ(editor->compareButton()->mapTo(&tabs, QPoint(0, 0)), compare);
    int stillInSight = 0;
    for (const auto& [w, r] : controlsInSight(&tabs)) {
        auto it = before.find(w);
        if (it == before.end()) continue;
        ++stillInSight;
        EXPECT_EQ(QRect(w->mapTo(&tabs, QPoint(0, 0)), w->size()).topLeft(), it->second.topLeft())
            << describe(w);
    }
    EXPECT_GE(stillInSight, 3) << "Undo, Redo, Compare and the like stay in use";
    const QRect line(editor->linkNotice()->mapTo(&tabs, QPoint(0, 0)),
                     editor->linkNotice()->size());
    for (const auto& [w, r] : controlsInSight(&tabs))
        EXPECT_FALSE(r.intersects(line)) << describe(w);
}

}  // namespace
