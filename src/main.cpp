#include <QApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "UI/RootWindow.h"
#include "UI/pages/qr/QRExchange.h"
#include "UI/theme/AppTheme.h"
#include "file_picker/widgets/QtFileDialogs.h"
#include "platform/StartUp.h"
#include "utilities/DebugPrint.h"

int main(int argc, char** argv) {
    // Every printed line, Qt's own included, also lands in the debug console text.
    DebugConsole::installMessageHandler();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tonewell"));
    QApplication::setOrganizationName(QString());
    // The stores' files are read on workers while the theme and fonts are set up.
    StartUp::beginLoading();
    // The program speaks US English only, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QtFileDialogs::install();
    QRExchange::install();
    AppTheme::apply(app);

    // The preferences get a bounded wait and the library loads; only then is the window
    // built, and building it creates the device control and starts Bluetooth.
    std::unique_ptr<RootWindow> window;
    StartUp::loadStores([&window]() {
        window = std::make_unique<RootWindow>();
        window->show();
#if defined(__GLIBC__)
        // Decoding a large library peaks at several times what the library keeps, and
        // the allocator holds on to the freed pages. Handing them back takes a while
        // for a big library, so it runs beside the first frames, not before them.
        (void)QtConcurrent::run([] { malloc_trim(0); });
#endif
    });
    return app.exec();
}
