#pragma once

#include <QLineEdit>

class QAction;

// A one-line search field with the grey hint "Search", a grey magnifier at its start
// and a grey clear button at its end. It does not take the focus by itself; the clear
// button clears the text and gives the focus up.
class SearchTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchTextField(QWidget* parent = nullptr);

    QAction* clearAction() const { return _clear; }

private:
    QAction* _clear;
};
