#include <QApplication>

#include "UI/RootWindow.h"
#include "utilities/DebugPrint.h"

int main(int argc, char** argv) {
    // Every printed line, Qt's own included, also lands in the debug console text.
    DebugConsole::installMessageHandler();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tonewell"));
    QApplication::setOrganizationName(QString());

    RootWindow window;
    window.show();
    return app.exec();
}
