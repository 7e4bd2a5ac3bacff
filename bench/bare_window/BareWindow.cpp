// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show
// a window, built with the same compiler flags as the program. It prints the same kind
// of line as the program once its window is on screen.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>

namespace {

class BareWindow : public QMainWindow {
protected:
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        if (_shown) return;
        _shown = true;
        QMetaObject::invokeMethod(
            this, [] { std::fprintf(stderr, "Bare window shown\n"); }, Qt::QueuedConnection);
    }

private:
    bool _shown = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
