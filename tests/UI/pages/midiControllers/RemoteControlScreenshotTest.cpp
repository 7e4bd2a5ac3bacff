/*
 * Drives the remote-control pages as a user would, at a narrow and a wide window size, and saves a
 * PNG at each stop. The fixture's shot() grabs the host window and paints an open dialog over it,
 * while the one test walks from the list of controllers through the category pages to the learn
 * and info dialogs. Everything opens on the same host window, so each dialog or page is closed
 * before the walk needs what lies beneath it. The checks only guard the walk; no picture is
 * compared with another.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "UI/ScreenshotTheme.h"
#include "UI/pages/RemotePagesWorld.h"
#include "UI/pages/hotkeysMainPage/HotkeysMainPage.h"
#include "UI/pages/hotkeysSetup/HotkeysSetup.h"
#include "UI/pages/midiControllers/MidiControllers.h"
#include "UI/popups/hotkeyInput/HotkeyInputDialog.h"
#include "UI/popups/midiControlInfo/MidiControlInfoDialog.h"
#include "UI/widgets/MidiDeviceTile.h"

namespace {

using HC = HotkeyControl;

class RemoteControlScreens : public RemotePagesTest {
protected:
    // The window, with the open dialog (if any) drawn centred over it as it is shown.
    void shot(const QString& name, QWidget* dialog = nullptr) {
        // Pending layout and paint work is run first, so the grab shows the page just opened or
        // resized.
        QApplication::processEvents();
        QPixmap picture = host->grab();
        if (dialog) {
            dialog->adjustSize();
            const QPixmap over = dialog->grab();
            QPainter painter(&picture);
            // Black at an alpha of 128 out of 255 dims the page to about half behind the dialog.
            painter.fillRect(picture.rect(), QColor(0, 0, 0, 128));
            painter.drawPixmap((picture.width() - over.width()) / 2,
                               (picture.height() - over.height()) / 2, over);
        }
        // A failed assertion leaves only this helper: the test is marked failed, but the walk goes
        // on to its next picture.
        ASSERT_TRUE(picture.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
    QString dir;
};

// Pictures of the remote-control pages and dialogs with an amplifier and a BLE-MIDI foot
// controller connected, for a person to look at: written only when
// TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(RemoteControlScreens, Screenshots) {
    // Must be set before the first shot(), which builds its file path from it.
    dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    make();
    world->foot()->assignHotkey(HC::NextChannel, 0, 0xB0147F, QStringLiteral("CC 14 7f"), false);
    world->foot()->assignHotkey(HC::ParameterSet, int(ControllerHandleId::ampGain), 0xB01500,
                                QStringLiteral("CC 15 3a"), false);

    for (QSize size : {QSize(420, 760), QSize(1280, 800)}) {
        // Gives for example "-420x760", so the pictures of the two sizes do not overwrite each
        // other.
        const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        host->resize(size);
        auto* controllers = MidiControllers::open(host.get());
        shot(QStringLiteral("remote-controllers") + tag);

        controllers->tiles()[1]->tap();
        auto* main = top<HotkeysMainPage>();
        ASSERT_NE(main, nullptr);
        shot(QStringLiteral("remote-setup") + tag);

        auto* channels = static_cast<HotkeysSetup*>(main->openCategory(HotkeyCategory::Channels));
        shot(QStringLiteral("remote-channels") + tag);
        channels->row(QStringLiteral("Previous Channel"))->tap();
        auto* learn = openDialog<HotkeyInputDialog>();
        ASSERT_NE(learn, nullptr);
        // Sent while the learn dialog is open, so that the picture is taken after input has come
        // in.
        world->cc(0x40, 0x7F);
        shot(QStringLiteral("remote-learn-button") + tag, learn);
        learn->button(QStringLiteral("Cancel"))->click();
        widget_events::flushDeletes();
        channels->closePage();

        auto* parameters =
            static_cast<HotkeysSetup*>(main->openCategory(HotkeyCategory::EffectParameters));
        shot(QStringLiteral("remote-parameters") + tag);
        parameters->row(QStringLiteral("Amplifier Gain"))->tap();
        learn = openDialog<HotkeyInputDialog>();
        ASSERT_NE(learn, nullptr);
        learn->invertBox()->click();
        shot(QStringLiteral("remote-learn-slider") + tag, learn);
        learn->button(QStringLiteral("Cancel"))->click();
        widget_events::flushDeletes();

        HotkeyRow* withInfo = nullptr;
        // The row must both have an info button and stand for the reverb mix; rows without the
        // button are passed over.
        for (HotkeyRow* r : parameters->rows())
            if (r->infoButton() && r->spec().index == int(ControllerHandleId::reverbMix))
                withInfo = r;
        ASSERT_NE(withInfo, nullptr);
        withInfo->infoButton()->click();
        auto* info = openDialog<MidiControlInfoDialog>();
        ASSERT_NE(info, nullptr);
        shot(QStringLiteral("remote-control-info") + tag, info);
        info->closeThen(nullptr);
        widget_events::flushDeletes();
        parameters->closePage();

        auto* keyboard =
            new HotkeysSetup(world->manager().hidController(), HotkeyCategory::EffectParameters);
        WindowPage::open(host.get(), keyboard);
        shot(QStringLiteral("remote-parameters-keyboard") + tag);
        // Pages are closed from the top down, and their deletion is run, so the second size starts
        // from a clear host window.
        keyboard->closePage();
        main->closePage();
        controllers->closePage();
        widget_events::flushDeletes();
    }
}

}  // namespace
