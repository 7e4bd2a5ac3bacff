#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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
#include "platform/DataFolderGate.h"
#include "platform/DesktopNotifier.h"
#include "platform/FileRewriter.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/QuitDeadline.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "platform/StartUp.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"

namespace {
// How long the start waits for the data folder's lock before the window comes without
// the files: the lock takes well under a millisecond on a disk that answers.
constexpr int kFolderAnswerMs = 300;
}  // namespace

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
    // no file. Nothing in the folder is touched before the lock is held; the lock is
    // taken on a thread of its own, since a disk that does not answer holds whatever
    // touches it.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                            SingleInstance::defaultRuntimeFolder());
    // Another run has the folder: this start ends, telling where it can.
    const auto endAsSecond = [&instance](SingleInstance::Outcome outcome) {
        if (outcome == SingleInstance::Outcome::Raised) {
            std::fprintf(stderr, "Tonewell is already running; its window was brought forward.\n");
            return 0;
        }
        // No window of its own, so no dialog to wait on: the terminal and the desktop are
        // told, and this start ends.
        const QString text = instance.unreachableText();
        std::fprintf(stderr, "%s\n", qPrintable(text));
        DesktopNotifier::instance().notify(QStringLiteral("Tonewell is already running"), text);
        return 1;
    };
    instance.startInBackground();
    const std::optional<SingleInstance::Outcome> outcome = instance.waitForOutcome(kFolderAnswerMs);
    if (outcome && *outcome != SingleInstance::Outcome::First) return endAsSecond(*outcome);
    if (!outcome) {
        // The window comes without what the files hold, and says why; it fills in once the
        // disk answers.
        DataFolderGate::close();
        const QString waiting =
            QStringLiteral(
                "The data folder %1 does not answer. Settings, presets and tracks show once it "
                "does; changes wait until then.")
                .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        debugPrint(waiting);
        UserNotices::instance().post(waiting, UserNotices::Kind::Warning);
        QObject::connect(&instance, &SingleInstance::outcomeReady, &app,
                         [waiting, endAsSecond](SingleInstance::Outcome late) {
                             if (late != SingleInstance::Outcome::First) {
                                 // This window never held a file; the other run's does.
                                 const int status = endAsSecond(late);
                                 std::fflush(nullptr);
                                 std::_Exit(status);
                             }
                             debugPrint(QStringLiteral("The data folder answered"));
                             UserNotices::instance().post(
                                 QStringLiteral("The data folder answered: settings, presets "
                                                "and tracks are read."),
                                 UserNotices::Kind::Info, waiting);
                             DataFolderGate::open();
                         });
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
        QuitDeadline::start();
        if (window)
            window->leaveWithoutAsking();
        else
            QCoreApplication::quit();
    });
    const int result = app.exec();

    // The window closes only after the amplifier has let go and the last changes have
    // reached the files, or after it told what could not be written. A quit before the
    // window was up gives the writes what is left of the quit's time here.
    // A write hung on a stuck disk must not keep the program from ending: the files are
    // replaced whole by a rename, so what is on disk stays whole. Nor is a quit asked while
    // a file is still being read (a large library at start) kept waiting for the read,
    // which the application object would otherwise wait out as it goes: the workers only
    // read, and every write has ended by then.
    const bool told = window && window->toldUnwritten();
    // The desktop's notification gets the moment the window would have had.
    const bool finished =
        !told && FileRewriter::finishAllWrites(int(std::max<qint64>(
                     0, QuitDeadline::remainingMs() - RootWindow::unwrittenShownMs)));
    const std::vector<FileRewriter::Unwritten> unwritten = FileRewriter::unwritten();
    // What the files lack is no success.
    const int status = unwritten.empty() ? result : 1;
    if (!unwritten.empty() && !told) {
        const QString text = FileRewriter::unwrittenText(unwritten);
        debugPrint(QStringLiteral("Quitting: %1").arg(text));
        DesktopNotifier::instance().notify(QStringLiteral("Tonewell could not save everything"),
                                           text);
    }
    if (!finished || QThreadPool::globalInstance()->activeThreadCount() > 0 || instance.pending()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
