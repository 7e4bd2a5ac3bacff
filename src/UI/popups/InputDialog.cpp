/*
 * Asks for one line of text and hands it to the caller once it is accepted. Each edit by the user
 * runs validate, which refreshes the error line. OK and Enter both go through tryConfirm, which
 * validates again and closes the dialog only if the text passes. setValidation and setConfirm
 * supply the test and the callback, so they belong before the user can confirm.
 */
#include "UI/popups/InputDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "utilities/NameLength.h"

InputDialog::InputDialog(QWidget* parent, const QString& title, const QString& fieldLabel,
                         const QString& initialText)
    : AppDialog(parent, title) {
    _label = new QLabel(fieldLabel, this);
    QFont lf = _label->font();
    lf.setPixelSize(12);
    _label->setFont(lf);
    _label->setWordWrap(true);

    _field = new QLineEdit(initialText, this);
    // QLineEdit cuts text that is already longer, so this limits the initial text too.
    _field->setMaxLength(maxNameLength);
    QFont ff = _field->font();
    ff.setPixelSize(16);
    _field->setFont(ff);
    _field->setAccessibleName(fieldLabel);

    _error = new QLabel(this);
    QFont ef = _error->font();
    ef.setPixelSize(12);
    _error->setFont(ef);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::red.name()));
    // The row keeps its height when the error comes and goes, so nothing jumps.
    _error->setMinimumHeight(_error->fontMetrics().height());

    contentLayout()->setSpacing(2);
    contentLayout()->addWidget(_label);
    contentLayout()->addWidget(_field);
    contentLayout()->addWidget(_error);

    _cancel = addButton(QStringLiteral("Cancel"));
    _confirm = addButton(QStringLiteral("OK"));
    // No callback goes along, so cancelling never reaches _onConfirm.
    connect(_cancel, &QPushButton::clicked, this, [this] { closeThen(nullptr); });
    connect(_confirm, &QPushButton::clicked, this, &InputDialog::tryConfirm);
    connect(_field, &QLineEdit::returnPressed, this, &InputDialog::tryConfirm);
    // textEdited fires for the user's edits and not for setText, so the dialog opens without an
    // error even when the field is empty.
    connect(_field, &QLineEdit::textEdited, this, [this] { validate(); });

    setFocusProxy(_field);
    _field->setFocus();
}

// The test returns true for text it accepts. It is never asked about empty text, and without a
// test any other text passes.
void InputDialog::setValidation(std::function<bool(const QString&)> test, const QString& message) {
    _test = std::move(test);
    _message = message;
}

void InputDialog::setKeyboard(Keyboard keyboard) {
    // A hint for input methods such as on-screen keyboards. It does not stop other characters from
    // being typed, so a number still has to be checked by the test.
    _field->setInputMethodHints(keyboard == Keyboard::number ? Qt::ImhFormattedNumbersOnly
                                                             : Qt::ImhNone);
}

void InputDialog::setConfirm(const QString& text, const std::optional<QColor>& color,
                             std::function<void(const QString&)> onConfirm) {
    _confirm->setText(text);
    if (color)
        _confirm->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; }").arg(color->name(QColor::HexArgb)));
    _onConfirm = std::move(onConfirm);
}

bool InputDialog::validate() {
    const QString text = _field->text();
    bool valid = true;
    QString error;
    if (text.isEmpty()) {
        valid = false;
        error = QStringLiteral("Please enter name");
    } else if (_test && !_test(text)) {
        // Refused even when the caller gave no message.
        valid = false;
        error = _message;
    }
    _error->setText(error);
    return valid;
}

QString InputDialog::errorText() const {
    return _error->text();
}

void InputDialog::tryConfirm() {
    if (!validate()) return;
    const QString text = _field->text();
    // The callback and the text are copied into the lambda, which holds no pointer to the dialog
    // and so does not need it to exist when it runs.
    auto onConfirm = _onConfirm;
    closeThen([onConfirm, text] {
        if (onConfirm) onConfirm(text);
    });
}
