#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "UI/ScreenshotTheme.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/presetEditor/ChannelSelector.h"
#include "UI/pages/presetEditor/EffectEditor.h"
#include "UI/pages/presetEditor/EffectSelector.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/popups/CustomPopupMenu.h"
#include "UI/shell/ShellWorld.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/utils/HidKeyMap.h"
#include "UI/widgets/AppDrawer.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/BottomDrawer.h"
#include "UI/widgets/DrawerTile.h"
#include "UI/widgets/common/RoundedIconButton.h"
#include "UI/widgets/common/ThickSlider.h"
#include "UI/widgets/presets/EffectChainButton.h"
#include "audio/trackdata/TrackData.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "midi/controllers/MidiControllerManager.h"
#include "support/EventLoopWait.h"

namespace {

constexpr int plugPro = 1;

// The main screen driven from the keyboard alone, beside a connected amplifier.
class KeyboardAccessTest : public ShellTest {
protected:
    KeyboardAccessTest() {
        amp = &world.addAmpFor(plugPro);
        world.connectAndSettle(6000);
        openWindow(QSize(500, 900));
    }

    void openWindow(QSize size) {
        tabs = std::make_unique<MainTabs>();
        tabs->resize(size);
        tabs->show();
        QApplication::setActiveWindow(tabs.get());
        tabs->setFocus();
        QApplication::processEvents();
    }

    // The window made anew, at its size, over a library of three tracks and two setlists,
    // and showing the Jam Tracks tab.
    void reopenWithJamTracks() {
        TrackData& data = TrackData::instance();
        bool loaded = false;
        data.waitLoading([&] { loaded = true; });
        ASSERT_TRUE(spinUntil([&] { return loaded; }));
        for (int i = 0; i < 3; ++i)
            data.tracks.push_back(std::make_shared<JamTrack>(
                QString("T%1").arg(i), QString("/music/%1.wav").arg(i), QString("u%1").arg(i)));
        data.saveTracks();
        for (const char* name : {"Gig", "Rehearsal"}) {
            auto setlist = std::make_shared<Setlist>(QString::fromLatin1(name));
            setlist->addTrack(data.tracks.front());
            data.setlists.push_back(setlist);
        }
        data.saveSetlists();
        const QSize size = tabs->size();
        tabs.reset();
        openWindow(size);
        tabs->onSwitchPageIndex(MainTabs::jamTracksTab);
        QApplication::processEvents();
        jam = qobject_cast<JamTracks*>(tabs->page(MainTabs::jamTracksTab));
        ASSERT_NE(jam, nullptr);
    }
    // Shows the Setlists (0) or Tracks (1) page of the Jam Tracks tab.
    void showJamPage(int index) {
        jam->tabBar()->setCurrentIndex(index);
        QApplication::processEvents();
    }

    // A key as the user types it: to the focused control, the way the window hands it on.
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : tabs.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        world.clock.advance(100);
    }

    // Presses Tab until the focus is on a widget that fits, at most 200 times.
    template <typename Fits>
    QWidget* tabTo(Fits fits) {
        for (int i = 0; i < 200; ++i) {
            type(Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus && fits(focus)) return focus;
        }
        return nullptr;
    }

    // Pixels in the colour of the focus mark.
    static int markPixels(QWidget* w) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == AppColors::lightBlue) ++n;
        return n;
    }

    SimulatedAmp* amp = nullptr;
    std::unique_ptr<MainTabs> tabs;
    JamTracks* jam = nullptr;
};

TEST_F(KeyboardAccessTest, TabReachesTheChannelsAnEffectSlotAndASliderWithTheFocusMarkDrawn) {
    QWidget* channel = tabTo([](QWidget* w) { return qobject_cast<ChannelButton*>(w); });
    ASSERT_NE(channel, nullptr) << "Tab reaches the channel buttons";
    QWidget* slot = tabTo([](QWidget* w) { return qobject_cast<EffectChainButton*>(w); });
    ASSERT_NE(slot, nullptr) << "and an effect slot";
    QWidget* slider = tabTo([](QWidget* w) { return qobject_cast<ThickSlider*>(w); });
    ASSERT_NE(slider, nullptr) << "and a slider";
    EXPECT_TRUE(tabs->currentPage()->isAncestorOf(slider)) << "the slider of the Editor shown";

    // Each shows the mark while it has the focus, and only then.
    for (QWidget* w : {channel, slot, slider}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(FocusMark::shown(w));
        const int focused = markPixels(w);
        tabs->setFocus(Qt::TabFocusReason);
        EXPECT_GT(focused, markPixels(w) + 20);
    }

    if (const QString dir = screenshotDir(); !dir.isEmpty()) {
        ScopedAppTheme theme;
        for (QWidget* w : {channel, slot, slider}) {
            w->setFocus(Qt::TabFocusReason);
            tabs->grab().save(QDir(dir).filePath(
                QStringLiteral("keyboard-focus-%1.png").arg(w->metaObject()->className())));
        }
    }

    // Shift+Tab goes back the same way.
    slider->setFocus(Qt::TabFocusReason);
    QWidget* back = nullptr;
    for (int i = 0; i < 200 && !back; ++i) {
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        if (QApplication::focusWidget() == slot) back = slot;
    }
    EXPECT_EQ(back, slot);
}

TEST_F(KeyboardAccessTest, SpaceAndEnterPressTheFocusedButtons) {
    NuxDevice& device = world.control().device();
    auto* channel = static_cast<ChannelButton*>(
        tabTo([](QWidget* w) { return w->objectName() == QLatin1String("Channel2"); }));
    ASSERT_NE(channel, nullptr);
    type(Qt::Key_Space);
    EXPECT_EQ(device.selectedChannel(), 1) << "Space selects the channel";
    auto* third = tabs->findChild<ChannelButton*>(QStringLiteral("Channel3"));
    third->setFocus(Qt::TabFocusReason);
    type(Qt::Key_Return);
    EXPECT_EQ(device.selectedChannel(), 2) << "Enter does too";
    EXPECT_EQ(amp->currentChannel(), 2);

    auto* slot = static_cast<EffectChainButton*>(tabTo([&](QWidget* w) {
        auto* b = qobject_cast<EffectChainButton*>(w);
        return b && b->index() != device.selectedSlot();
    }));
    ASSERT_NE(slot, nullptr);
    type(Qt::Key_Enter);
    EXPECT_EQ(device.selectedSlot(), slot->index()) << "Enter opens the slot for editing";
}

TEST_F(KeyboardAccessTest, AnArrowKeyMovesTheFocusedSliderOneStepAndReachesTheAmplifier) {
    auto* slider = static_cast<ThickSlider*>(tabTo([](QWidget* w) {
        auto* s = qobject_cast<ThickSlider*>(w);
        return s && s->isSliderEnabled() && s->value() < s->maximum();
    }));
    ASSERT_NE(slider, nullptr);
    const double before = slider->value();
    const double step = (slider->maximum() - slider->minimum()) / ThickSlider::keySteps;
    const size_t sent = amp->received().size();
    type(Qt::Key_Right);
    EXPECT_NEAR(slider->value(), before + step, 1e-9);
    EXPECT_GT(amp->received().size(), sent) << "the step reaches the amplifier";
    EXPECT_EQ(QApplication::focusWidget(), slider) << "and the focus stays";
    type(Qt::Key_Left);
    EXPECT_NEAR(slider->value(), before, 1e-9);
    type(Qt::Key_End);
    EXPECT_EQ(slider->value(), slider->maximum());
    type(Qt::Key_Right);
    EXPECT_EQ(slider->value(), slider->maximum()) << "the end holds";
}

// A slider moved by a key keeps its place in the Tab order: Tab goes on to the slider
// under it, Shift+Tab back to it.
TEST_F(KeyboardAccessTest, TabFromASliderMovedByAKeyGoesOnToTheSliderUnderIt) {
    tabs->resize(900, 700);
    QApplication::processEvents();
    // Backwards from the bottom bar, as a person reaches the last sliders.
    ThickSlider* slider = nullptr;
    for (int i = 0; i < 40 && !slider; ++i) {
        type(Qt::Key_Tab, Qt::ShiftModifier);
        auto* s = qobject_cast<ThickSlider*>(QApplication::focusWidget());
        if (s && s->isSliderEnabled()) slider = s;
    }
    ASSERT_NE(slider, nullptr);
    // The first slider of the slot.
    type(Qt::Key_Tab, Qt::ShiftModifier);
    if (auto* s = qobject_cast<ThickSlider*>(QApplication::focusWidget()))
        slider = s;
    else
        type(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), slider);
    const int top = slider->mapTo(tabs.get(), QPoint(0, 0)).y();
    type(Qt::Key_PageUp);
    ASSERT_EQ(QApplication::focusWidget(), slider);
    type(Qt::Key_Tab);
    auto* next = qobject_cast<ThickSlider*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr) << "not "
                             << (QApplication::focusWidget()
                                     ? QApplication::focusWidget()->metaObject()->className()
                                     : "none");
    EXPECT_GT(next->mapTo(tabs.get(), QPoint(0, 0)).y(), top);
    type(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), slider);

    // On round to the toolbar, where Compare is now a stop, and past it to the saves.
    auto* editor = qobject_cast<PresetEditor*>(tabs->page(0));
    ASSERT_NE(editor, nullptr);
    QWidget* reached =
        tabTo([&](QWidget* w) { return w == static_cast<QWidget*>(editor->compareButton()); });
    ASSERT_NE(reached, nullptr);
    type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor->saveToDeviceButton());
    type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor->saveAsPresetButton());
}

TEST_F(KeyboardAccessTest, AKeyAssignedToAHotkeyRunsItAndDoesNotMoveTheFocus) {
    HidKeySink::setInstance(nullptr);
    MidiControllerManager::instance().hidController()->assignHotkey(
        HotkeyControl::NextChannel, 0, HidKeyMap::usageFromQtKey(Qt::Key_Tab, Qt::NoModifier),
        QStringLiteral("Tab"), false);
    QWidget* start = QApplication::focusWidget();
    const int channel = world.control().device().selectedChannel();
    type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), start);
    EXPECT_NE(world.control().device().selectedChannel(), channel) << "the hotkey ran";
    EXPECT_EQ(amp->currentChannel(), world.control().device().selectedChannel());

    // Once the hotkey is gone, the key does its usual job again.
    MidiControllerManager::instance().hidController()->removeHotkeyByFunction(
        HotkeyControl::NextChannel, 0);
    type(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), start);
    HidKeySink::setInstance(&sink);
}

TEST_F(KeyboardAccessTest, TheBottomNavigationTakesTheFocusAndItsArrowsSwitchPages) {
    QWidget* bar = tabTo([](QWidget* w) { return qobject_cast<BottomBar*>(w); });
    ASSERT_NE(bar, nullptr);
    type(Qt::Key_Right);
    EXPECT_EQ(tabs->pageIndex(), 1);
    type(Qt::Key_Left);
    type(Qt::Key_Left);
    EXPECT_EQ(tabs->pageIndex(), 0) << "the first page is the end";
    EXPECT_EQ(QApplication::focusWidget(), bar);
}

}  // namespace

namespace {

using customPopupMenu::PopupMenuButton;

TEST_F(KeyboardAccessTest, EveryToolbarButtonShowsTheMarkAndAClickTakesItAway) {
    for (const char* name : {"Save as preset", "QR Code"}) {
        SCOPED_TRACE(name);
        QWidget* button = tabTo([&](QWidget* w) { return w->accessibleName() == name; });
        ASSERT_NE(button, nullptr);
        ASSERT_NE(FocusMark::layer(), nullptr) << "a stock control gets the mark laid over it";
        EXPECT_EQ(FocusMark::layer()->parentWidget(), button);
        EXPECT_GT(markPixels(button), 20);
    }
    // A click anywhere: the mark goes, from the laid-over controls and the painted ones.
    QWidget* slot = tabTo([](QWidget* w) { return qobject_cast<EffectChainButton*>(w); });
    ASSERT_TRUE(FocusMark::shown(slot));
    QTest::mouseClick(tabs.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(FocusMark::shown(slot));
    EXPECT_EQ(FocusMark::layer(), nullptr);
}

TEST_F(KeyboardAccessTest, DownOnASlotReachesItsEffectListWhereArrowsAndEnterChoose) {
    NuxDevice& device = world.control().device();
    const int ampSlot = device.amplifierSlotIndex();
    QWidget* slot = tabTo([&](QWidget* w) {
        auto* b = qobject_cast<EffectChainButton*>(w);
        return b && b->index() == ampSlot;
    });
    ASSERT_NE(slot, nullptr);
    type(Qt::Key_Down);
    EXPECT_EQ(device.selectedSlot(), ampSlot);
    auto* header = qobject_cast<PopupMenuButton*>(QApplication::focusWidget());
    ASSERT_NE(header, nullptr) << "Down goes on to the slot's effect list";
    EXPECT_EQ(FocusMark::layer() ? FocusMark::layer()->parentWidget() : nullptr, header);

    Preset* preset = device.currentPreset();
    const int before = preset->getSelectedEffectForSlot(ampSlot);
    const int count = int(preset->getEffectsForSlot(ampSlot).size());
    ASSERT_GT(count, 2);
    type(Qt::Key_Return);
    ASSERT_NE(header->openMenu(), nullptr) << "Enter opens the list";
    auto* menu = header->openMenu();
    ASSERT_NE(menu->currentItem(), nullptr);
    EXPECT_EQ(menu->currentItem()->value(), before) << "on the effect chosen now";
    EXPECT_TRUE(menu->currentItem()->isMarked());
    const int step = before + 1 < count ? 1 : -1;
    type(step > 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(menu->currentItem()->value(), before + step);
    const size_t sent = amp->received().size();
    type(Qt::Key_Return);
    EXPECT_EQ(preset->getSelectedEffectForSlot(ampSlot), before + step);
    EXPECT_GT(amp->received().size(), sent) << "the choice reaches the amplifier";
    EXPECT_EQ(QApplication::focusWidget(), header) << "the focus comes back to the list's button";

    // Escape closes it without a choice.
    type(Qt::Key_Space);
    ASSERT_NE(header->openMenu(), nullptr);
    type(Qt::Key_Down);
    type(Qt::Key_Escape);
    EXPECT_EQ(preset->getSelectedEffectForSlot(ampSlot), before + step);
    EXPECT_EQ(QApplication::focusWidget(), header);

    // Enter on the slot being edited opens its list too.
    const auto editing = tabs->findChildren<EffectChainButton*>();
    for (EffectChainButton* b : editing)
        if (b->index() == ampSlot) b->setFocus(Qt::TabFocusReason);
    type(Qt::Key_Return);
    EXPECT_NE(header->openMenu(), nullptr);
    type(Qt::Key_Escape);
}

// The main screen made while a model of fewer slots is chosen: the slot buttons the
// amplifier's model adds are made after the rest of the window.
class KeyboardOrderTest : public ShellTest {
protected:
    KeyboardOrderTest() {
        amp = &world.addAmpFor(plugPro);
        world.connectAndSettle(6000);
        world.control().setDeviceIndex(0);
        tabs = std::make_unique<MainTabs>();
        tabs->resize(500, 900);
        tabs->show();
        QApplication::setActiveWindow(tabs.get());
        tabs->setFocus();
        QApplication::processEvents();
        const int fewer = world.control().device().effectsChainLength();
        world.control().setDeviceIndex(plugPro);
        QApplication::processEvents();
        EXPECT_GT(world.control().device().effectsChainLength(), fewer);
    }
    SimulatedAmp* amp = nullptr;
    std::unique_ptr<MainTabs> tabs;
};

TEST_F(KeyboardOrderTest, TabWalksTheSlotsInTheirOrderAndGoesOnToTheEffectList) {
    NuxDevice& device = world.control().device();
    ASSERT_EQ(world.control().deviceIndex(), plugPro);
    const int slots = device.effectsChainLength();
    QWidget* first = nullptr;
    for (int i = 0; i < 200 && !first; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tabs.get(),
                        Qt::Key_Tab);
        auto* b = qobject_cast<EffectChainButton*>(QApplication::focusWidget());
        if (b && b->index() == 0) first = b;
    }
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < slots; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* b = qobject_cast<EffectChainButton*>(QApplication::focusWidget());
        ASSERT_NE(b, nullptr) << "after slot " << i - 1 << " came "
                              << QApplication::focusWidget()->metaObject()->className();
        EXPECT_EQ(b->index(), i);
    }
    // On to the controls of the slot, under the bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    auto* selector = tabs->findChild<EffectSelector*>();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isAncestorOf(next) && !qobject_cast<EffectChainButton*>(next))
        << next->metaObject()->className();
}

}  // namespace

namespace {

TEST_F(KeyboardAccessTest, TheVolumeDrawerHandleCoversNoneOfThePage) {
    for (int page : {0, 2, 4}) {
        SCOPED_TRACE(page);
        tabs->onSwitchPageIndex(page);
        QApplication::processEvents();
        BottomDrawer* drawer = tabs->volumeDrawer();
        ASSERT_NE(drawer, nullptr);
        ASSERT_TRUE(drawer->isVisible());
        const QRect handle(drawer->mapTo(tabs.get(), drawer->handleRect().topLeft()),
                           drawer->handleRect().size());
        QWidget* shown = tabs->currentPage();
        const QRect pageRect(shown->mapTo(tabs.get(), QPoint(0, 0)), shown->size());
        EXPECT_FALSE(handle.intersects(pageRect));
    }
}

}  // namespace

namespace {

// Round the whole window with Tab and back with Shift+Tab, before and after a preset is
// saved from the keyboard: every stop is a control that shows the mark, never the
// screen itself, which takes the focus only to hear keys.
TEST_F(KeyboardAccessTest, EveryTabStopIsAControlThatShowsTheMark) {
    tabs->resize(900, 700);
    QApplication::processEvents();
    auto* editor = qobject_cast<PresetEditor*>(tabs->page(0));
    ASSERT_NE(editor, nullptr);
    QSet<QWidget*> stops;
    QList<QWidget*> forward;  // the stops of the Tab round, in its order
    const auto round = [&](const std::string& when) {
        stops.clear();
        forward.clear();
        for (Qt::KeyboardModifiers m : {Qt::NoModifier, Qt::ShiftModifier}) {
            QWidget* first = nullptr;
            for (int i = 0; i < 150; ++i) {
                type(Qt::Key_Tab, m);
                QWidget* f = QApplication::focusWidget();
                ASSERT_NE(f, nullptr) << when;
                EXPECT_NE(f, tabs.get()) << when << ": a stop with nothing to mark, after " << i
                                         << (m ? " Shift+Tabs" : " Tabs");
                EXPECT_TRUE(FocusMark::shown(f)) << when << ": " << f->metaObject()->className();
                if (!m && f != first) forward.append(f);
                stops.insert(f);
                if (f == first) break;
                if (!first) first = f;
            }
        }
    };
    round("at start");
    QWidget* saveAs =
        tabTo([&](QWidget* w) { return w == static_cast<QWidget*>(editor->saveAsPresetButton()); });
    ASSERT_NE(saveAs, nullptr);
    type(Qt::Key_Space);
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QApplication::setActiveWindow(dialog);
    QTest::keyClicks(QApplication::focusWidget(), "Rock");
    type(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "Lead");
    type(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), saveAs) << "back where it was";
    round("after saving");

    // On the Jam Tracks pages every row a tap opens is a stop too: All Tracks, each
    // setlist, each track.
    reopenWithJamTracks();
    for (int page : {0, 1}) {
        showJamPage(page);
        round(page ? "on the Tracks page" : "on the Setlists page");
        const auto rows = jam->pages()->currentWidget()->findChildren<JamListRow*>();
        ASSERT_EQ(rows.size(), 3) << "All Tracks and two setlists, or three tracks";
        for (JamListRow* row : rows)
            EXPECT_TRUE(stops.contains(row)) << page << ": " << row->title().toStdString();
        // In reading order: the rows top to bottom, then the round "+" under them.
        QWidget* shown = jam->pages()->currentWidget();
        // The round began wherever the focus was: read it from the page's first stop.
        qsizetype start = 0;
        for (qsizetype i = 0; i < forward.size(); ++i)
            if (shown->isAncestorOf(forward[i]) &&
                !shown->isAncestorOf(forward[(i + forward.size() - 1) % forward.size()]))
                start = i;
        int top = -1;
        for (qsizetype i = 0; i < forward.size(); ++i) {
            QWidget* f = forward[(start + i) % forward.size()];
            if (!shown->isAncestorOf(f)) continue;
            const int y = f->mapTo(shown, QPoint(0, 0)).y();
            EXPECT_GE(y, top) << page << ": " << f->metaObject()->className() << " "
                              << f->accessibleName().toStdString() << " above the stop before it";
            top = y;
        }
    }
}

}  // namespace

namespace {

// The side-drawer layout of a small window, where the page tiles stand left of the page.
class DrawerKeyboardTest : public KeyboardAccessTest {
protected:
    DrawerKeyboardTest() {
        tabs->resize(800, 480);
        QApplication::processEvents();
    }

    // The tile of a page, reached with Tab.
    QWidget* tile(const QString& label) {
        return tabTo([&](QWidget* w) {
            return qobject_cast<DrawerTile*>(w) && w->accessibleName() == label;
        });
    }
};

TEST_F(DrawerKeyboardTest, EveryStopRoundTheWindowIsAVisibleControlAndNoScrollAreaAroundOthers) {
    reopenWithJamTracks();
    // The Jam Tracks tab twice: its Setlists page, then its Tracks page.
    int jamPage = 0;
    for (int page : {0, 1, 2, 3, 3, 4}) {
        tabs->onSwitchPageIndex(page);
        if (page == MainTabs::jamTracksTab) showJamPage(jamPage++);
        QApplication::processEvents();
        for (Qt::KeyboardModifiers m : {Qt::NoModifier, Qt::ShiftModifier}) {
            QWidget* first = nullptr;
            for (int i = 0; i < 150; ++i) {
                type(Qt::Key_Tab, m);
                QWidget* f = QApplication::focusWidget();
                ASSERT_NE(f, nullptr);
                EXPECT_TRUE(f->isVisible())
                    << "page " << page << ": " << f->metaObject()->className();
                // A scroll area that holds controls of its own is no stop: its mark framed
                // the whole drawer or page, and Space or Enter on it did nothing.
                EXPECT_EQ(qobject_cast<QScrollArea*>(f), nullptr)
                    << "page " << page << ": " << f->metaObject()->className() << " in "
                    << f->parentWidget()->parentWidget()->metaObject()->className() << " after "
                    << i << (m ? " Shift+Tabs" : " Tabs");
                if (f == first) break;
                if (!first) first = f;
            }
        }
    }
}

TEST_F(DrawerKeyboardTest, SpaceOnATileShowsItsPageAndTabGoesOnFromThere) {
    for (const char* label : {"Presets", "Editor", "Drums", "Editor"}) {
        QWidget* t = tile(QString::fromLatin1(label));
        ASSERT_NE(t, nullptr) << label;
        type(Qt::Key_Space);
        QApplication::processEvents();
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr) << label;
        EXPECT_TRUE(f->isVisible()) << label;
        EXPECT_TRUE(FocusMark::shown(f)) << label;
        EXPECT_TRUE(tabs->currentPage()->isVisible()) << label;
        type(Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr) << label;
        EXPECT_NE(next, f) << label << ": Tab moves on";
        EXPECT_TRUE(next->isVisible()) << label;
    }
}

}  // namespace

namespace {

// Picking a slot or an effect from the keyboard makes the slot's controls anew; they
// stand in the Tab order where they are seen, after the slot's switch, in each layout.
TEST_F(KeyboardAccessTest, AfterASlotOrAnEffectIsPickedByEnterTabGoesFromTheSwitchToTheSliders) {
    NuxDevice& device = world.control().device();
    for (const QSize size : {QSize(900, 700), QSize(800, 480), QSize(900, 560)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        tabs->resize(size);
        QApplication::processEvents();
        auto* selector = tabs->findChild<EffectSelector*>();
        ASSERT_NE(selector, nullptr);
        const int ampSlot = device.amplifierSlotIndex();
        // Alternately another slot and the amplifier's, so each round picks anew.
        const int wanted = device.selectedSlot() == ampSlot ? 0 : ampSlot;
        QWidget* slot = tabTo([&](QWidget* w) {
            auto* b = qobject_cast<EffectChainButton*>(w);
            return b && b->index() == wanted;
        });
        ASSERT_NE(slot, nullptr);
        type(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(device.selectedSlot(), wanted);

        const auto fromSwitchToSlider = [&](const char* after) {
            SCOPED_TRACE(after);
            QWidget* sw = tabTo([&](QWidget* w) { return w == selector->slotSwitch(); });
            ASSERT_NE(sw, nullptr);
            type(Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            ASSERT_NE(next, nullptr);
            EXPECT_TRUE(selector->effectEditor()->isAncestorOf(next))
                << "Tab went to " << next->metaObject()->className() << " "
                << next->accessibleName().toStdString();
            EXPECT_TRUE(qobject_cast<ThickSlider*>(next) || qobject_cast<QAbstractButton*>(next))
                << next->metaObject()->className();
            type(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), selector->slotSwitch())
                << "and back the same way";
        };
        fromSwitchToSlider("a slot picked");

        // An effect picked from the slot's list with Enter makes its sliders anew too.
        if (!selector->effectMenuButton()->isEnabled()) continue;
        selector->effectMenuButton()->setFocus(Qt::TabFocusReason);
        type(Qt::Key_Return);
        ASSERT_NE(selector->effectMenuButton()->openMenu(), nullptr);
        type(Qt::Key_Down);
        type(Qt::Key_Return);
        QApplication::processEvents();
        fromSwitchToSlider("an effect picked");
    }
}

}  // namespace

namespace {

// Whether w shows whole inside every scroll area it stands in.
bool inView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area) continue;
        const QRect shown(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        if (!area->viewport()->rect().contains(shown)) return false;
    }
    return true;
}

// On a short window the editor scrolls; the control the keyboard reaches is scrolled
// into sight, also when the focus comes to it from the page tiles outside the editor.
TEST_F(DrawerKeyboardTest, TheFocusedControlIsScrolledIntoView) {
    auto* editor = qobject_cast<PresetEditor*>(tabs->page(0));
    ASSERT_NE(editor, nullptr);
    // The smallest window tried, and the amplifier's slot, of many sliders.
    tabs->resize(683, 384);
    world.control().device().setSelectedSlot(world.control().device().amplifierSlotIndex());
    world.control().forceNotifyListeners();
    // The content's new height, then the scroll range from it.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QScrollBar* bar = editor->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the editor scrolls at this size";

    // Down at the end of the page, Tab from the last tile comes to the top of the editor.
    bar->setValue(bar->maximum());
    ASSERT_NE(tile(QStringLiteral("Settings")), nullptr);
    type(Qt::Key_Tab);
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(editor->isAncestorOf(first)) << first->metaObject()->className();
    EXPECT_TRUE(inView(first)) << first->accessibleName().toStdString();

    // At the top, Shift+Tab from the drawer comes to the end of the editor.
    bar->setValue(0);
    ASSERT_NE(tile(QStringLiteral("Editor")), nullptr);
    QWidget* last = nullptr;
    for (int i = 0; i < 5 && !editor->isAncestorOf(last); ++i) {
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        last = QApplication::focusWidget();
    }
    ASSERT_TRUE(editor->isAncestorOf(last)) << last->metaObject()->className();
    EXPECT_TRUE(inView(last)) << last->accessibleName().toStdString();

    // And so on round the whole window, both ways.
    for (Qt::KeyboardModifiers m : {Qt::NoModifier, Qt::ShiftModifier}) {
        for (int i = 0; i < 60; ++i) {
            type(m ? Qt::Key_Backtab : Qt::Key_Tab, m);
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(inView(f)) << f->metaObject()->className() << " "
                                   << f->accessibleName().toStdString() << " after " << i;
        }
    }
}

}  // namespace

namespace {

// The master volume from the keyboard: the volume drawer's handle is a Tab stop that
// shows the mark; Enter opens it and goes on to the slider, whose arrows reach the
// amplifier; Shift+Tab comes back to the handle, and Space closes the drawer.
void useTheVolumeDrawer(BottomDrawer* drawer, SimulatedAmpWorld& world, SimulatedAmp& amp,
                        const std::function<QWidget*()>& tabToHandle,
                        const std::function<void(int, Qt::KeyboardModifiers)>& type) {
    ASSERT_NE(drawer, nullptr);
    ASSERT_FALSE(drawer->isOpen());
    ASSERT_EQ(tabToHandle(), drawer) << "Tab reaches the handle";
    EXPECT_TRUE(FocusMark::shown(drawer));
    type(Qt::Key_Return, Qt::NoModifier);
    world.clock.advance(BottomDrawer::animationMs);
    QApplication::processEvents();
    ASSERT_TRUE(drawer->isOpen()) << "Enter opens it";
    auto* slider = qobject_cast<ThickSlider*>(QApplication::focusWidget());
    ASSERT_NE(slider, nullptr) << "and goes on to the volume";
    EXPECT_TRUE(drawer->isAncestorOf(slider));
    EXPECT_TRUE(FocusMark::shown(slider));

    const double before = world.control().masterVolume();
    const size_t sent = amp.received().size();
    type(slider->value() < slider->maximum() ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    EXPECT_NE(world.control().masterVolume(), before) << "the volume moves by a key";
    EXPECT_GT(amp.received().size(), sent) << "and reaches the amplifier";

    type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), drawer) << "Shift+Tab comes back to the handle";
    type(Qt::Key_Space, Qt::NoModifier);
    world.clock.advance(BottomDrawer::animationMs);
    EXPECT_FALSE(drawer->isOpen()) << "Space closes it";
    EXPECT_EQ(QApplication::focusWidget(), drawer);
    type(Qt::Key_Up, Qt::NoModifier);
    world.clock.advance(BottomDrawer::animationMs);
    EXPECT_TRUE(drawer->isOpen()) << "the arrow up opens it too";
    EXPECT_TRUE(qobject_cast<ThickSlider*>(QApplication::focusWidget()));
}

TEST_F(KeyboardAccessTest, TheMasterVolumeIsReachedAndChangedByKeys) {
    tabs->resize(900, 700);
    QApplication::processEvents();
    useTheVolumeDrawer(
        tabs->volumeDrawer(), world, *amp,
        [&] { return tabTo([](QWidget* w) { return qobject_cast<BottomDrawer*>(w); }); },
        [&](int key, Qt::KeyboardModifiers m) { type(key, m); });
    // The drawer stands between the page and the navigation under it.
    type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tabs->bottomBar());
}

// The side drawer holds its volume while expanded: its expand button is a stop too.
TEST_F(DrawerKeyboardTest, TheExpandButtonAndTheMasterVolumeAreReachedByKeys) {
    AppDrawer* drawer = tabs->drawer();
    ASSERT_NE(drawer, nullptr);
    ASSERT_FALSE(drawer->isExpanded());
    QWidget* expand = tabTo([](QWidget* w) { return w->accessibleName() == "Expand"; });
    ASSERT_NE(expand, nullptr) << "Tab reaches the expand button";
    EXPECT_TRUE(FocusMark::shown(expand));
    type(Qt::Key_Return);
    world.clock.advance(AppDrawer::animationMs);
    QApplication::processEvents();
    ASSERT_TRUE(drawer->isExpanded()) << "Enter expands the drawer";
    EXPECT_EQ(QApplication::focusWidget(), expand) << "and the focus stays on the button";
    useTheVolumeDrawer(
        drawer->volumeDrawer(), world, *amp,
        [&] { return tabTo([](QWidget* w) { return qobject_cast<BottomDrawer*>(w); }); },
        [&](int key, Qt::KeyboardModifiers m) { type(key, m); });
}

}  // namespace
