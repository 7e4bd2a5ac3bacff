#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The read-only monospace field the debug console and the MIDI console show their lines in.
QPlainTextEdit* makeConsoleField(QWidget* parent);
// Appends a line to such a field: a reader at the end follows the new line, one reading
// older lines is not moved.
void appendConsoleLine(QPlainTextEdit* field, const QString& line);

// "Debug console": every line the program has printed, newest at the end, with copy and
// clear. New lines are appended as they are printed.
class DebugConsolePage : public QWidget {
    Q_OBJECT
public:
    explicit DebugConsolePage(QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return _field; }
    QPushButton* copyButton() const { return _copy; }
    QPushButton* clearButton() const { return _clear; }

private:
    void showWholeText();
    void appendLine(const QString& line);

    QPlainTextEdit* _field;
    QPushButton* _copy;
    QPushButton* _clear;
};
