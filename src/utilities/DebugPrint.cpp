#include "utilities/DebugPrint.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {
bool g_echo = true;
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
    // The console keeps the newest text only; a long session must not grow without
    // bound. Whole lines go, so the text never starts in the middle of one.
    if (_text.size() > maxChars) {
        // The newest line stays, however long it is.
        const qsizetype newest = _text.size() - line.size() - 1;
        qsizetype cut = _text.indexOf(QLatin1Char('\n'), _text.size() - maxChars / 2 - 1) + 1;
        if (cut <= 0 || cut > newest) cut = newest;
        _text.remove(0, cut);
        Q_EMIT textReplaced();
    } else {
        Q_EMIT lineAppended(line);
    }
    Q_EMIT textChanged();
}

void DebugConsole::clear() {
    _text.clear();
    Q_EMIT textReplaced();
    Q_EMIT textChanged();
}

void DebugConsole::setEchoToStderr(bool on) {
    g_echo = on;
}

void debugPrint(const QString& line) {
    if (g_echo) {
        const QByteArray bytes = line.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
    DebugConsole& console = DebugConsole::instance();
    // Worker threads (file writes, Qt internals) hand their lines to the event loop.
    if (QThread::currentThread() != console.thread()) {
        QMetaObject::invokeMethod(
            &console, [line]() { DebugConsole::instance().append(line); }, Qt::QueuedConnection);
        return;
    }
    console.append(line);
}

static void messageHandler(QtMsgType, const QMessageLogContext&, const QString& msg) {
    debugPrint(msg);
}

void DebugConsole::installMessageHandler() {
    qInstallMessageHandler(messageHandler);
}
