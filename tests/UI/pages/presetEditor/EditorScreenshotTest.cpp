/*
 * Drives the whole main window against a simulated amplifier and saves what it paints as PNG
 * files, comparing nothing with a stored picture. A test fails only if the page is not found or a
 * file cannot be written, and it skips before connecting when no folder is named. Each picture
 * follows one order: resize or select, settle, then grab, since a grab taken earlier could show
 * the previous layout.
 */
#include <QDir>
#include <QLineEdit>

#include "UI/ScreenshotTheme.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/presetEditor/EditorWorld.h"
#include "UI/popups/SavePresetDialog.h"
#include "UI/theme/AppTheme.h"

namespace {

// One pass of the event loop can post further layout and paint events, so several are run. This
// does not advance world.clock.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Pictures of the Editor tab beside a connected Dururo Zaza Dez, for a person to look
// at: written only when TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(EditorTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    connect(RoduVod);
    MainTabs tabs;
    // The size is repeated by hand in the name, so change the two together.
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
        settle();
        auto* page = qobject_cast<PresetEditor*>(tabs.page(0));
        ASSERT_NE(page, nullptr);
        page->channelSelector()->effectSelector()->selectSlot(slotOf(s.slot));
        settle();
        // QPixmap::save creates no folders: the directory must already exist, or this expectation
        // fails.
        EXPECT_TRUE(tabs.grab().save(dir + "/" + s.name + ".png"));
    }
    // The last shot left the window 580 high; the menu picture needs 700 again.
    tabs.resize(900, 700);
    auto* page = qobject_cast<PresetEditor*>(tabs.page(0));
    page->channelSelector()->effectSelector()->selectSlot(slotOf("amp"));
    settle();
    page->channelSelector()->effectSelector()->effectMenuButton()->showButtonMenu();
    settle();
    EXPECT_TRUE(tabs.grab().save(dir + "/editor-menu-900x700.png"));
}

// The editor's slots and the "Save preset" dialog, narrow and wide, for one model.
class EditorScreenshots : public EditorTest {
protected:
    // A skip or failed assertion here returns from this helper only, so callers should do nothing
    // after it.
    void shoot(EditorModel m) {
        const QString dir = screenshotDir();
        if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
        ScopedAppTheme theme;
        connect(m);
        for (const char* category : {"Blues", "Metal", "Clean"})
            PresetsStorage::instance().savePreset(model().presetToJson(), "Solo", category);
        MainTabs tabs;
        for (QSize size : {QSize(420, 760), QSize(1280, 800)}) {
            tabs.resize(size);
            tabs.show();
            settle();
            auto* page = qobject_cast<PresetEditor*>(tabs.page(0));
            ASSERT_NE(page, nullptr);
            // Keeps file names apart across models and sizes: RoduVod at 420 by 760 gives
            // "1-420x760", hence "editor-1-420x760-amp.png".
            const QString tag =
                QStringLiteral("%1-%2x%3").arg(int(m)).arg(size.width()).arg(size.height());
            for (const char* slot : {"amp", "eq", "cabinet", "delay"}) {
                // slotOf gives -1 for a slot the model lacks; no picture is written then.
                if (slotOf(slot) < 0) continue;
                page->channelSelector()->effectSelector()->selectSlot(slotOf(slot));
                settle();
                EXPECT_TRUE(tabs.grab().save(
                    dir + QStringLiteral("/editor-%1-%2.png").arg(tag, QLatin1String(slot))));
            }
            SavePresetDialog* dialog = page->savePresetAs();
            settle();
            EXPECT_TRUE(dialog->grab().save(dir + QStringLiteral("/save-%1.png").arg(tag)));
            // The dialog is grabbed and closed after trySave, so this relies on the empty fields
            // keeping it open.
            dialog->categoryField()->clear();
            dialog->nameField()->clear();
            dialog->trySave();
            settle();
            EXPECT_TRUE(dialog->grab().save(dir + QStringLiteral("/save-errors-%1.png").arg(tag)));
            // Closed before the next size, which opens a dialog of its own.
            dialog->closeThen(nullptr);
            settle();
        }
    }
};

TEST_F(EditorScreenshots, PlugPro) {
    shoot(RoduVod);
}

TEST_F(EditorScreenshots, LiteMk2) {
    shoot(LiteMk2);
}

}  // namespace
