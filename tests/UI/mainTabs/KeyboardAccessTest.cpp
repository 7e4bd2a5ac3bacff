#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "UI/ScreenshotTheme.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/presetEditor/ChannelSelector.h"
#include "UI/shell/ShellWorld.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/utils/HidKeyMap.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/common/ThickSlider.h"
#include "UI/widgets/presets/EffectChainButton.h"
#include "midi/controllers/MidiControllerManager.h"

namespace {

constexpr int plugPro = 1;

// The main screen driven from the keyboard alone, beside a connected amplifier.
class KeyboardAccessTest : public ShellTest {
protected:
    KeyboardAccessTest() {
        amp = &world.addAmpFor(plugPro);
        world.connectAndSettle(6000);
        tabs = std::make_unique<MainTabs>();
        tabs->resize(500, 900);
        tabs->show();
        QApplication::setActiveWindow(tabs.get());
        tabs->setFocus();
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
