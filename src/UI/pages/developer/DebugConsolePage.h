#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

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
