#pragma once

#include <QObject>
#include <QString>

// The one path of debug output: every line goes to stderr and to the in-memory
// debug console text, which the debug console page shows.
void debugPrint(const QString& line);

// The text of every printed line since start. Lives for the whole run.
class DebugConsole : public QObject {
    Q_OBJECT
public:
    static DebugConsole& instance();

    const QString& text() const { return _text; }
    void append(const QString& line);
    void clear();

    // Routes Qt's own messages (qDebug, qWarning, ...) through debugPrint.
    static void installMessageHandler();
    // Tests silence stderr so expected error lines do not flood the output.
    static void setEchoToStderr(bool on);

Q_SIGNALS:
    void textChanged();

private:
    DebugConsole() = default;
    QString _text;
};
