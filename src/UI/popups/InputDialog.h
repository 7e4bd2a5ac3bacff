#pragma once

#include <QString>
#include <functional>

#include "UI/popups/AppDialog.h"

class QLineEdit;

// A dialog with one text field that refuses what does not validate. The error shows
// under the field as soon as the user's edit makes the text invalid, and the confirm
// button does nothing until it is valid again.
class InputDialog : public AppDialog {
    Q_OBJECT
public:
    enum class Keyboard { text, number };

    InputDialog(QWidget* parent, const QString& title, const QString& fieldLabel,
                const QString& initialText);

    QLineEdit* field() const { return _field; }
    QLabel* fieldLabel() const { return _label; }
    QLabel* errorLabel() const { return _error; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }

    // test: gives true when the text is acceptable; message: shown when it is not.
    void setValidation(std::function<bool(const QString&)> test, const QString& message);
    void setKeyboard(Keyboard keyboard);
    void setConfirm(const QString& text, const std::optional<QColor>& color,
                    std::function<void(const QString&)> onConfirm);

    // Runs the validation, shows its error (or clears it) and says whether the text
    // may be confirmed. An empty text is never valid.
    bool validate();
    QString errorText() const;

private:
    void tryConfirm();

    QLabel* _label;
    QLineEdit* _field;
    QLabel* _error;
    QPushButton* _cancel;
    QPushButton* _confirm;
    std::function<bool(const QString&)> _test;
    QString _message;
    std::function<void(const QString&)> _onConfirm;
};
