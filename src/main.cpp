#include <QApplication>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>

#include "UI/RootWindow.h"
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
    QtFileDialogs::install();
    AppTheme::apply(app);

    // The preferences get a bounded wait and the library loads; only then is the window
    // built, and building it creates the device control and starts Bluetooth.
    std::unique_ptr<RootWindow> window;
    StartUp::loadStores([&window]() {
#if defined(__GLIBC__)
        // Decoding a large library peaks at several times what the library keeps; give
        // the freed parse memory back rather than holding it for the whole run.
        malloc_trim(0);
#endif
        window = std::make_unique<RootWindow>();
        window->show();
    });
    return app.exec();
}
