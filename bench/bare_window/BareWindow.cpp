// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show
// a window, built with the same compiler flags as the program. It prints the same kind
// of line as the program once its window's first frame has been painted.
//
// With --simdjson-pass FILE it first makes one simdjson On-Demand pass over the file
// that reads every value, as a program would that checks its data before its window.
// With --tabs its window holds five tabs of one label each, the least a program with
// the program's five pages would build.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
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
    bool tabs = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tabs") == 0) {
            tabs = true;
        } else if (std::strcmp(argv[i], "--simdjson-pass") == 0 && i + 1 < argc) {
            if (simdjson_pass::runOnFile(argv[++i]) == 0) {
                std::fprintf(stderr, "The simdjson pass failed on %s\n", argv[i]);
                return 1;
            }
        }
    }
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    if (tabs) {
        auto* tabWidget = new QTabWidget();
        for (const char* name : {"Editor", "Presets", "Drums", "Jam Tracks", "Settings"})
            tabWidget->addTab(new QLabel(QString::fromLatin1(name)), QString::fromLatin1(name));
        window.setCentralWidget(tabWidget);
    } else {
        window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    }
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
