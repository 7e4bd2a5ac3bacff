#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <cstdlib>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "UI/AppIdentity.h"
#include "UI/RootWindow.h"
#include "UI/pages/qr/QRExchange.h"
#include "UI/theme/AppTheme.h"
#include "audio/online_sources/YtDlpVideoSiteClient.h"
#include "audio/trackdata/TrackData.h"
#include "file_picker/widgets/QtFileDialogs.h"
#include "platform/FileRewriter.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "platform/StartUp.h"
#include "utilities/DebugPrint.h"

int main(int argc, char** argv) {
    // Every printed line, Qt's own included, also lands in the debug console text.
    DebugConsole::installMessageHandler();

    // The font configuration is read beside everything from here up to the first
    // measured text, the application object's making too: the window's first text waits
    // for the read's end, and starting it this much sooner moves that end up by more
    // than the little the two slow each other down.
    FontConfigWarmUp::start(AppTheme::firstFrameFaces());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tonewell"));
    QApplication::setOrganizationName(QString());
    AppIdentity::apply();
    // Once per data folder: a second start brings the running window forward and touches
    // no file. Nothing in the folder is cleaned up before this.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                            SingleInstance::defaultRuntimeFolder());
    switch (instance.start()) {
        case SingleInstance::Outcome::First:
            break;
        case SingleInstance::Outcome::Raised:
            std::fprintf(stderr, "Tonewell is already running; its window was brought forward.\n");
            return 0;
        case SingleInstance::Outcome::AlreadyRunning:
            QMessageBox::information(nullptr, QStringLiteral("Tonewell"),
                                     QStringLiteral("Tonewell is already running."));
            return 0;
    }
    // The stores' files are read on workers while the theme and fonts are set up.
    StartUp::beginLoading();
    // The program speaks US English only, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QtFileDialogs::install();
    QRExchange::install();
    // The video site works only through the platform's yt-dlp, looked for on first use.
    YtDlpVideoSiteClient::installOnFirstUse(&app);

    // The preferences get a bounded wait and the library loads; only then is the root
    // made: its state (the device control, which starts Bluetooth's handler, and the
    // track library), the theme, and the window.
    std::unique_ptr<RootWindow> window;
    // The track library fills in beside the first frames; its pages wait for it.
    TrackData::setReadOnWorker(true);
    StartUp::loadStores([&app, &window]() {
        RootWindow::createState();
        // The window is made while the font configuration may still be read: it waits
        // for that read where it first measures a text. The style sheet waits for the
        // first frame, which shows nothing it styles.
        AppTheme::applyBeforeFonts(app, AppTheme::StyleSheet::held);
        window = std::make_unique<RootWindow>();
        AppTheme::settleFonts(app);
#if defined(__GLIBC__)
        // Decoding a large library peaks at several times what the library keeps, and
        // the allocator holds on to the freed pages. Handing them back takes a while
        // for a big library, and it holds the allocator's lock while it walks the heap,
        // so it runs once the first frame is up, not beside its painting.
        QObject::connect(window.get(), &RootWindow::firstFrameShown, window.get(),
                         [] { (void)QtConcurrent::run([] { malloc_trim(0); }); });
#endif
        window->show();
        // The keyboard comes to the window from the start: a desktop without a window
        // manager (a kiosk screen) gives it to no window by itself, and Tab did nothing.
        window->activateWindow();
    });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [&window] {
        if (!window) return;
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
    });
    // The end of the session leaves as the user's "Yes" does.
    QuitSignals::install([&window] {
        if (window)
            window->leaveWithoutAsking();
        else
            QCoreApplication::quit();
    });
    const int result = app.exec();

    // The window closes only after the amplifier has let go; the last changes may still
    // be on their way to the files (a large library takes a while to write).
    // A write hung on a stuck disk must not keep the program from ending: the files are
    // replaced whole by a rename, so what is on disk stays whole. Nor is a quit asked while
    // a file is still being read (a large library at start) kept waiting for the read,
    // which the application object would otherwise wait out as it goes: the workers only
    // read, and every write has ended by then.
    if (!FileRewriter::finishAllWrites(10000) ||
        QThreadPool::globalInstance()->activeThreadCount() > 0) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
