/*
 * Opens the Settings tab with an amplifier connected, at a narrow and a wide window size, and
 * checks that texts kept on one line fit their widgets. One test visits three views in order: the
 * list of the tab, the USB page and the Bluetooth EQ page, going back to the list between the two
 * pages. Each view is measured first and then handed over for a picture, which is saved only if a
 * screenshot folder is set.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <optional>

#include "UI/ScreenshotTheme.h"
#include "UI/pages/settings/SettingsWorld.h"
#include "UI/pages/settings/devices/PlugProEQSettings.h"
#include "UI/pages/settings/devices/PlugProUsbSettings.h"

namespace {

// Texts that do not wrap must fit their labels and buttons at every window width the
// layout supports. TONEWELL_SCREENSHOT_DIR, when set, also receives a PNG of each case.
void expectNothingClipped(QWidget* root, const std::string& where) {
    for (QLabel* l : root->findChildren<QLabel*>()) {
        // Wrapping labels may be narrower than their text, and a hidden, empty or pixmap label
        // shows no text that could be cut.
        if (!l->isVisibleTo(root) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        // The width is that of the whole text on one line in the label's own font, so an equal
        // width still passes.
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
            << where << ": " << l->text().toStdString();
    }
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(root) || b->text().isEmpty()) continue;
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
            << where << ": " << b->text().toStdString();
    }
}

void saveShot(QWidget* w, const QString& name) {
    if (!screenshotDir().isEmpty())
        w->grab().save(QDir(screenshotDir()).filePath(name + QStringLiteral(".png")));
}

class SettingsLayoutTest : public SettingsTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(SettingsLayoutTest, TheTabAndTheUsbPageShowEveryTextWhole) {
    const QSize size = GetParam();
    const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    // The program's look, for pictures only: the theme is the application's, and other
    // tests of the process expect the plain one back.
    std::optional<ScopedAppTheme> theme;
    // Once created, the theme lasts until the end of the test body, so all three pictures share
    // it.
    if (!screenshotDir().isEmpty()) theme.emplace();
    connectModel(1);
    Settings::setDeveloperMode(true);
    tab(size).rebuild();
    settle();
    QApplication::processEvents();
    expectNothingClipped(&tab(), "tab");
    auto* list = qobject_cast<QScrollArea*>(tab().navigator()->root());
    ASSERT_TRUE(list);
    // Rows may run past the bottom of the viewport and be scrolled to, but not past its side.
    EXPECT_LE(list->widget()->width(), list->viewport()->width()) << "no row sticks out";
    saveShot(&tab(), QStringLiteral("settings") + suffix);

    row("USB Audio Settings")->click();
    QApplication::processEvents();
    auto* usb = qobject_cast<PlugProUsbSettings*>(tab().navigator()->topPage());
    ASSERT_TRUE(usb);
    expectNothingClipped(usb, "USB page");
    saveShot(&tab(), QStringLiteral("usb") + suffix);

    tab().navigator()->back();
    row("Bluetooth Audio EQ")->click();
    world.clock.advance(100);
    QApplication::processEvents();
    auto* eq = qobject_cast<PlugProEQSettings*>(tab().navigator()->topPage());
    ASSERT_TRUE(eq);
    expectNothingClipped(eq, "Bluetooth EQ page");
    saveShot(&tab(), QStringLiteral("bteq") + suffix);
}

// The test runs once per size; the first run names its pictures settings_360x760.png,
// usb_360x760.png and bteq_360x760.png.
INSTANTIATE_TEST_SUITE_P(NarrowAndWide, SettingsLayoutTest,
                         ::testing::Values(QSize(360, 760), QSize(1000, 700)));

}  // namespace
