// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show
// a window, built with the same compiler flags as the program. It prints the same kind
// of line as the program once its window's first frame has been painted.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>

namespace {

class BareWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (_painted) return;
        _painted = true;
        QMetaObject::invokeMethod(
            this, [] { std::fprintf(stderr, "Bare window shown\n"); }, Qt::QueuedConnection);
    }

private:
    bool _painted = false;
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
