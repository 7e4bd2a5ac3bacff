/*
 * Reads the accessibility interfaces Qt offers for a shown main screen and compares their roles,
 * names, states and actions with the widgets behind them. The tests take the window from screen(),
 * which builds it on first use, and pass its widgets through of() to get what a screen reader
 * would see. Pages change through onSwitchPageIndex or an accessible press, and pending events are
 * processed before visibility or focus is read. The last test builds a second window, to look at
 * the focus before a window's first show.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <memory>

#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/presets/EffectChainButton.h"

namespace {

// What a screen reader is told about the main screen.
class AccessibilityTest : public ShellTest {
protected:
    // Builds the window on the first call and returns the same one afterwards. The events
    // processed after show() deliver pending layout requests, so the rectangles read later are
    // those of a laid-out window.
    MainTabs& screen() {
        if (!_tabs) {
            _tabs = std::make_unique<MainTabs>();
            _tabs->resize(500, 900);
            _tabs->show();
            QApplication::processEvents();
        }
        return *_tabs;
    }
    // The interface belongs to Qt's own cache, so callers must not delete it. Qt answers null for
    // an object that has none.
    static QAccessibleInterface* of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    // Null until screen() runs. As a member of the fixture the window is destroyed before the
    // ShellTest base is.
    std::unique_ptr<MainTabs> _tabs;
};

TEST_F(AccessibilityTest, TheBottomNavigationIsFiveNamedPageTabsWithTheCurrentOneSelected) {
    MainTabs& tabs = screen();
    QAccessibleInterface* bar = of(tabs.bottomBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    const QStringList names = {"Editor", "Presets", "Drums", "Jam Tracks", "Settings"};
    // Has to hold before going on, because the loop and the press below reach for children 0 to 4.
    ASSERT_EQ(bar->childCount(), 5);
    // Collects every selected index instead of stopping at the first, so two tabs marked at once,
    // say 0 and 2, give {0, 2} and fail against {2}.
    auto selectedTabs = [&] {
        QList<int> selected;
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->state().selected) selected.append(i);
        return selected;
    };
    for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* tab = bar->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), names[i]);
        EXPECT_EQ(tab->parent(), bar);
        EXPECT_EQ(bar->indexOfChild(tab), i);
        // Accessible rectangles are in screen coordinates, so the centre is mapped back into the
        // bar before it is compared with the bar's own rect().
        EXPECT_TRUE(tabs.bottomBar()->rect().contains(
            tabs.bottomBar()->mapFromGlobal(tab->rect().center())));
    }
    EXPECT_EQ(selectedTabs(), QList<int>{0});

    // Switched from outside the bar, with no events processed in between: the selected state must
    // follow at once.
    tabs.onSwitchPageIndex(2);
    EXPECT_EQ(selectedTabs(), QList<int>{2});

    // A screen reader's press shows that page.
    QAccessibleActionInterface* press = bar->child(4)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.pageIndex(), 4);
    EXPECT_EQ(selectedTabs(), QList<int>{4});
}

TEST_F(AccessibilityTest, NoButtonOnAnyOfTheFivePagesIsWithoutAName) {
    MainTabs& tabs = screen();
    // Counts over all the page visits, so a button that stays visible on each page is counted once
    // per visit.
    int shown = 0;
    for (int page = 0; page < MainTabs::tabCount; ++page) {
        tabs.onSwitchPageIndex(page);
        QApplication::processEvents();
        ASSERT_TRUE(tabs.page(page) && tabs.page(page)->isVisible()) << "page " << page;
        for (QAbstractButton* b : tabs.findChildren<QAbstractButton*>()) {
            if (!b->isVisible()) continue;
            ++shown;
            // Trimmed first, so a name made of spaces fails as an empty one does.
            EXPECT_FALSE(of(b)->text(QAccessible::Name).trimmed().isEmpty())
                << "page " << page << ": " << b->metaObject()->className() << " "
                << b->objectName().toStdString();
        }
    }
    // Keeps the test from passing on nothing: with no visible buttons found, the loop above would
    // check none and succeed.
    EXPECT_GT(shown, 10);
}

TEST_F(AccessibilityTest, EffectSlotsAndSettingsRowsAreButtonsAndTheSettingsMarksAreNamed) {
    MainTabs& tabs = screen();
    const auto slots = tabs.page(0)->findChildren<EffectChainButton*>();
    ASSERT_FALSE(slots.isEmpty());
    int selected = 0;
    for (EffectChainButton* slot : slots) {
        QAccessibleInterface* a = of(slot);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), slot->processorInfo().longName);
        EXPECT_TRUE(a->state().selectable);
        EXPECT_EQ(a->state().selected, slot->isSelected());
        // The state is a single bit, so this adds 0 or 1 and the sum is the number of selected
        // slots.
        selected += a->state().selected;
    }
    EXPECT_EQ(selected, 1);

    tabs.onSwitchPageIndex(MainTabs::settingsTab);
    QApplication::processEvents();
    const auto rows = tabs.page(MainTabs::settingsTab)->findChildren<SettingsTile*>();
    ASSERT_FALSE(rows.isEmpty());
    for (SettingsTile* row : rows) {
        EXPECT_EQ(of(row)->role(), QAccessible::Button) << row->title().toStdString();
        EXPECT_EQ(of(row)->text(QAccessible::Name), row->title());
    }
    // findChild matches object names, so each title here must equal the row's object name as well
    // as the accessible name of the one button inside the row.
    for (const char* title : {"Keep Screen On", "Set matching cabinets automatically"}) {
        SCOPED_TRACE(title);
        auto* row = tabs.page(MainTabs::settingsTab)->findChild<SettingsTile*>(title);
        ASSERT_NE(row, nullptr);
        const auto marks = row->findChildren<QAbstractButton*>();
        ASSERT_EQ(marks.size(), 1);
        QAccessibleInterface* mark = of(marks[0]);
        EXPECT_EQ(mark->text(QAccessible::Name), QString::fromLatin1(title));
        EXPECT_TRUE(mark->state().checkable);
    }

    // A press through the screen reader is a tap.
    auto* cabs = tabs.page(MainTabs::settingsTab)
                     ->findChild<SettingsTile*>("Set matching cabinets automatically");
    // Read before the press, since the expected value is the opposite of the starting state. From
    // a checked row 0 is expected, which the fallback of 1 cannot supply, so the press must really
    // have stored it.
    const bool before = cabs->isChecked();
    of(cabs)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(SharedPrefs::instance().getInt("changeCabs", 1), before ? 0 : 1);
}

TEST_F(AccessibilityTest, TheFocusFollowsThePageShown) {
    MainTabs& tabs = screen();
    // Qt gives the focus only inside the active window; elsewhere setFocus is merely remembered
    // and the focused state would stay false.
    QApplication::setActiveWindow(&tabs);
    tabs.onSwitchPageIndex(MainTabs::jamTracksTab);
    QApplication::processEvents();
    // The first widget of the page that can take the focus now. Qt::TabFocus is one bit that
    // StrongFocus and WheelFocus also contain, so those policies match too.
    QWidget* inJamTracks = nullptr;
    for (QWidget* w : tabs.page(MainTabs::jamTracksTab)->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            inJamTracks = w;
            break;
        }
    ASSERT_NE(inJamTracks, nullptr);
    inJamTracks->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(of(inJamTracks)->state().focused);

    tabs.onSwitchPageIndex(0);
    QApplication::processEvents();
    EXPECT_FALSE(of(inJamTracks)->state().focused);
    QWidget* focus = QApplication::focusWidget();
    // Losing the old focus is not enough: some visible widget outside the left page must have it,
    // or keyboard users would have no starting point.
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isVisible()) << focus->metaObject()->className();
    EXPECT_FALSE(tabs.page(MainTabs::jamTracksTab)->isAncestorOf(focus));

    // A control of a page not shown that asks for the focus does not get it at start.
    // (Only where the pages exist before the screen is first shown.)
    auto fresh = std::make_unique<MainTabs>();
    fresh->resize(500, 900);
    QWidget* hiddenPage = fresh->page(MainTabs::jamTracksTab);
    if (hiddenPage)
        for (QWidget* w : hiddenPage->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) {
                // The window is neither shown nor active yet, so Qt can only remember this
                // request; the show and activation below are where it could take effect.
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
    fresh->show();
    QApplication::setActiveWindow(fresh.get());
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    if (hiddenPage) EXPECT_FALSE(hiddenPage->isAncestorOf(QApplication::focusWidget()));
}

}  // namespace
