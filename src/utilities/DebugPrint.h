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
    // Past this many characters the oldest lines are dropped, down to half of it.
    static constexpr qsizetype maxChars = 4 * 1024 * 1024;

    // Routes Qt's own messages (qDebug, qWarning, ...) through debugPrint.
    static void installMessageHandler();
    // Tests silence stderr so expected error lines do not flood the output.
    static void setEchoToStderr(bool on);

Q_SIGNALS:
    void textChanged();
    // Finer than textChanged, for views that append in place: either one line was added
    // at the end, or the text was replaced (cleared, or its oldest lines dropped).
    void lineAppended(const QString& line);
    void textReplaced();

private:
    DebugConsole() = default;
    QString _text;
};
