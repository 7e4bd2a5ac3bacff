#include "UI/RootWindow.h"

#include "utilities/DebugPrint.h"

RootWindow::RootWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tonewell"));
    resize(1024, 720);
}

const char* RootWindow::shownLine() {
    return "Tonewell window shown";
}

void RootWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (_shownOnce) return;
    _shownOnce = true;
    // Queued behind the first layout and paint requests of the show.
    QMetaObject::invokeMethod(
        this, [] { debugPrint(QString::fromLatin1(shownLine())); }, Qt::QueuedConnection);
}
