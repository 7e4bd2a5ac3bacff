/*
 * Wires a category chooser and two buttons into a dialog that moves a preset to another category.
 * Picking or typing a category runs validate(), which shows or clears the error line; Enter in the
 * field and the Change button both run tryChange(), which validates again before calling the
 * callback. buildDialog() must run first, as validate() and tryChange() use the dialog and the
 * chooser it sets.
 */
#include "UI/popups/ChangeCategoryDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/popups/AppDialog.h"
#include "UI/popups/CategoryChooser.h"
#include "platform/PresetsStorage.h"

ChangeCategoryDialog::ChangeCategoryDialog(const QString& currentCategory, const QColor& hintColor,
                                           const QString& presetName,
                                           std::function<void(const QString&)> onChange)
    : _currentCategory(currentCategory),
      _hintColor(hintColor),
      _presetName(presetName),
      _onChange(std::move(onChange)) {}

AppDialog* ChangeCategoryDialog::buildDialog(QWidget* context) {
    _dialog = new AppDialog(context, QStringLiteral("Change Preset Category"));
    // The dialog now owns this object and deletes it with itself, so the object must be on the
    // heap.
    setParent(_dialog);
    _chooser = CategoryChooser::build(_dialog, _hintColor, _currentCategory, [this] {
        _touched = true;
        validate();
    });
    _chooser.column->addStretch(1);
    _dialog->contentLayout()->addWidget(_chooser.scroll);
    _dialog->setMinimumWidth(320);
    // Checked as the user types, once they have started.
    connect(_chooser.field, &QLineEdit::textEdited, this, [this] {
        _touched = true;
        validate();
    });
    // Enter changes the category, as the Change button does.
    connect(_chooser.field, &QLineEdit::returnPressed, this, &ChangeCategoryDialog::tryChange);

    QPushButton* cancel = _dialog->addButton(QStringLiteral("Cancel"));
    _change = _dialog->addButton(QStringLiteral("Change"), _hintColor);
    connect(cancel, &QPushButton::clicked, _dialog, [this] { _dialog->closeThen(nullptr); });
    connect(_change, &QPushButton::clicked, this, &ChangeCategoryDialog::tryChange);
    return _dialog;
}

QString ChangeCategoryDialog::validationError(const QString& text) const {
    if (text.isEmpty()) return QStringLiteral("Please enter preset category");
    const PresetsStorage& library = PresetsStorage::instance();
    // A preset moves only into a category the library has; it would refuse any other.
    if (!library.categoryNames().contains(text))
        return QStringLiteral("There is no category with this name!");
    // With "Lead" stored in "Rock", entering "Rock" for "Lead" ends here, since the lookup finds
    // the preset itself.
    if (library.findPreset(_presetName, text))
        return QStringLiteral("The category already contains a preset with this name!");
    return {};
}

bool ChangeCategoryDialog::validate() {
    const QString error = validationError(_chooser.field->text());
    const bool hiddenBefore = _chooser.error->isHidden();
    CategoryChooser::showError(_chooser.error, error);
    // Refits when the line appears or disappears, and also while an error stays, since another
    // text may wrap to a different number of lines. isHidden() tells the line's own state even
    // before the dialog is shown.
    if (hiddenBefore != _chooser.error->isHidden() || !error.isEmpty()) _chooser.fitDialog(_dialog);
    return error.isEmpty();
}

void ChangeCategoryDialog::tryChange() {
    if (!validate()) return;
    const QString category = _chooser.field->text();
    // The callback runs while the dialog is still open, with a copy of the field's text.
    if (_onChange) _onChange(category);
    _dialog->closeThen(nullptr);
}
