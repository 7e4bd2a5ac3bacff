// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show
// a window, built with the same compiler flags as the program. It prints the same kind
// of line as the program once its window's first frame has been painted.
//
// With --simdjson-pass FILE it first makes one simdjson On-Demand pass over the file
// that reads every value, as a program would that checks its data before its window.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>
#include <cstring>

#include "../SimdjsonPass.h"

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
    if (argc == 3 && std::strcmp(argv[1], "--simdjson-pass") == 0 &&
        simdjson_pass::runOnFile(argv[2]) == 0) {
        std::fprintf(stderr, "The simdjson pass failed on %s\n", argv[2]);
        return 1;
    }
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
