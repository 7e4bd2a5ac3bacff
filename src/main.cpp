#include <QApplication>
#include <memory>

#include "UI/RootWindow.h"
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

    std::unique_ptr<RootWindow> window;
    StartUp::loadStores([&window]() {
        window = std::make_unique<RootWindow>();
        window->show();
    });
    return app.exec();
}
