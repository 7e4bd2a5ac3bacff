/*
 * Walks through the pages of the Settings tab for two amplifier models and saves a picture of
 * each, checking little beyond that the rows leading there exist. Each test sets up the theme and
 * the connection, pictures the list itself, then opens pages by their row titles and returns to
 * the list after every picture. Without a screenshot folder both tests are skipped before anything
 * is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "UI/ScreenshotTheme.h"
#include "UI/pages/settings/SettingsWorld.h"
#include "support/FakeAudioPlayer.h"
#include "utilities/DebugPrint.h"

namespace {

// Pictures of every page the Settings tab opens, with an amplifier connected, in a narrow
// and a wide window; written only when TONEWELL_SCREENSHOT_DIR names a folder.
class SettingsScreenshotTest : public SettingsTest, public ::testing::WithParamInterface<QSize> {
protected:
    // Time and events are moved on first, so that work queued by opening the page is done before
    // the tab is drawn. The window size becomes part of the file name, as in advanced_420x760.png.
    void shoot(const QString& name) {
        world.clock.advance(100);
        QApplication::processEvents();
        const QSize size = GetParam();
        const QString file =
            QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height());
        tab().grab().save(QDir(screenshotDir()).filePath(file));
    }
    void openRow(const QString& title) {
        // With no page open topPage() is null and the search goes to the root list; otherwise it
        // stays within the open page, which lets a path lead from page to page.
        QWidget* top = tab().navigator()->topPage();
        QWidget* list = top ? top : tab().navigator()->root();
        for (SettingsTile* t : list->findChildren<SettingsTile*>())
            if (t->title() == title) {
                // The search ends with the click, since opening a page may change the widgets
                // being looped over. An unknown title fails the test but does not stop it.
                t->click();
                return;
            }
        ADD_FAILURE() << "no row " << title.toStdString();
    }
    // Titles are opened in order, each looked up on the page the one before it opened: "Advanced
    // Settings" first, then "Calibrate BT Audio Latency" on that page.
    void openAndShoot(const QStringList& path, const QString& name) {
        for (const QString& title : path) openRow(title);
        shoot(name);
        while (tab().navigator()->depth() > 0) tab().navigator()->pop();
        widget_events::flushDeletes();
        // A page wider than the window widens it; the next picture starts at the size again.
        tab().resize(GetParam());
    }

    FakeAudioPlayerFactory players;
};

TEST_P(SettingsScreenshotTest, PlugProPages) {
    if (screenshotDir().isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    players.defaultSource.durationUs = 1'000'000;
    connectModel(1);
    debugPrint("A line of the debug console");
    Settings::setDeveloperMode(true);
    // Developer mode is set before this rebuild because the rows for the MIDI utility and the
    // debug console, opened below, exist only in that mode.
    tab(GetParam()).rebuild();
    settle();
    shoot(QStringLiteral("settings_pro"));
    openAndShoot({"Advanced Settings"}, QStringLiteral("advanced"));
    openAndShoot({"Advanced Settings", "Calibrate BT Audio Latency"},
                 QStringLiteral("calibration"));
    openAndShoot({"USB Audio Settings"}, QStringLiteral("usb_pro"));
    openAndShoot({"Bluetooth Audio EQ"}, QStringLiteral("bteq_pro"));
    openAndShoot({"Microphone Settings"}, QStringLiteral("mic_pro"));
    openAndShoot({"MIDI Commands Utility"}, QStringLiteral("developer"));
    openAndShoot({"Debug Console"}, QStringLiteral("debug_console"));
}

TEST_P(SettingsScreenshotTest, PlugAirPages) {
    if (screenshotDir().isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    connectModel(0);
    tab(GetParam()).rebuild();
    settle();
    shoot(QStringLiteral("settings_air"));
    openAndShoot({"USB Audio Settings"}, QStringLiteral("usb_air"));
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, SettingsScreenshotTest,
                         ::testing::Values(QSize(420, 760), QSize(1280, 800)));

}  // namespace
