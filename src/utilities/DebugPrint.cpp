#include "utilities/DebugPrint.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {
bool g_echo = true;
// The console keeps the newest text only; a long session must not grow without bound.
constexpr qsizetype kMaxConsoleChars = 4 * 1024 * 1024;
}  // namespace

DebugConsole& DebugConsole::instance() {
    static DebugConsole* console = [] {
        auto* c = new DebugConsole();
        // The first line may come from a worker thread (a file read at start-up); the
        // console must still live on the event loop's thread, or every later line
        // would be queued to a thread that never delivers it.
        if (QCoreApplication* app = QCoreApplication::instance()) c->moveToThread(app->thread());
        return c;
    }();
    return *console;
}

void DebugConsole::append(const QString& line) {
    _text += line;
    _text += QLatin1Char('\n');
    if (_text.size() > kMaxConsoleChars) _text.remove(0, _text.size() - kMaxConsoleChars / 2);
    Q_EMIT textChanged();
}

void DebugConsole::clear() {
    _text.clear();
    Q_EMIT textChanged();
}

void DebugConsole::setEchoToStderr(bool on) { g_echo = on; }

void debugPrint(const QString& line) {
    if (g_echo) {
        const QByteArray bytes = line.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
    DebugConsole& console = DebugConsole::instance();
    // Worker threads (file writes, Qt internals) hand their lines to the event loop.
    if (QThread::currentThread() != console.thread()) {
        QMetaObject::invokeMethod(&console, [line]() { DebugConsole::instance().append(line); },
                                  Qt::QueuedConnection);
        return;
    }
    console.append(line);
}

static void messageHandler(QtMsgType, const QMessageLogContext&, const QString& msg) {
    debugPrint(msg);
}

void DebugConsole::installMessageHandler() { qInstallMessageHandler(messageHandler); }
