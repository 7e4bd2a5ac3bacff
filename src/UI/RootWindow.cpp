#include "UI/RootWindow.h"

RootWindow::RootWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tonewell"));
    resize(1024, 720);
}
