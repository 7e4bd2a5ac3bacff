#include <QDir>

#include "UI/ScreenshotTheme.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/presetEditor/EditorWorld.h"
#include "UI/theme/AppTheme.h"

namespace {

// Pictures of the Editor tab beside a connected Dururo Zaza Dez, for a person to look
// at: written only when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(EditorTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    connect(RoduVod);
    MainTabs tabs;
    const struct {
        QSize size;
        const char* slot;
        const char* name;
    } shots[] = {{{900, 700}, "amp", "editor-900x700"},
                 {{480, 800}, "amp", "editor-480x800"},
                 {{900, 700}, "eq", "editor-eq-900x700"},
                 {{480, 800}, "delay", "editor-delay-480x800"},
                 {{900, 580}, "amp", "editor-900x580"}};
    for (const auto& s : shots) {
        tabs.resize(s.size);
        tabs.show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        auto* page = qobject_cast<PresetEditor*>(tabs.page(0));
        ASSERT_NE(page, nullptr);
        page->channelSelector()->effectSelector()->selectSlot(slotOf(s.slot));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_TRUE(tabs.grab().save(dir + "/" + s.name + ".png"));
    }
    tabs.resize(900, 700);
    auto* page = qobject_cast<PresetEditor*>(tabs.page(0));
    page->channelSelector()->effectSelector()->selectSlot(slotOf("amp"));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    page->channelSelector()->effectSelector()->effectMenuButton()->showButtonMenu();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(tabs.grab().save(dir + "/editor-menu-900x700.png"));
}

}  // namespace
