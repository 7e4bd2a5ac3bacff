#include "UI/popups/SavePresetDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "UI/popups/AlertDialogs.h"
#include "UI/popups/CategoryChooser.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/PresetsStorage.h"
#include "utilities/NameLength.h"

SavePresetDialog::SavePresetDialog(const QColor& hintColor, NuxDevice& device, QWidget* parent)
    : AppDialog(parent, QStringLiteral("Save preset")), _device(device) {
    setObjectName(QStringLiteral("SavePresetDialog"));
    NuxDeviceControl& control = NuxDeviceControl::instance();

    // A picked category is checked as a typed one is: the error under the field must not
    // stay once the field holds a name.
    _chooser =
        CategoryChooser::build(this, hintColor, control.presetCategory(), [this] { validate(); });
    QVBoxLayout* column = _chooser.column;
    QWidget* content = _chooser.scroll->widget();
    column->addSpacing(8);

    auto* nameLabel = new QLabel(QStringLiteral("Name"), content);
    column->addWidget(nameLabel);
    _name = new QLineEdit(control.presetName(), content);
    _name->setMaxLength(maxNameLength);
    _name->setObjectName(QStringLiteral("NameField"));
    _name->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(_name);
    _nameError = CategoryChooser::errorLabel(content);
    column->addWidget(_nameError);
    column->addStretch(1);
    contentLayout()->addWidget(_chooser.scroll);
    setMinimumWidth(320);

    // Enter in the category field moves on to the name; in the name it saves, as the
    // Save button does.
    connect(_chooser.field, &QLineEdit::returnPressed, _name,
            [this] { _name->setFocus(Qt::TabFocusReason); });
    connect(_name, &QLineEdit::returnPressed, this, &SavePresetDialog::trySave);
    // From the user's first edit on, the fields are checked as the user types.
    for (QLineEdit* field : {_chooser.field, _name})
        connect(field, &QLineEdit::textEdited, this, [this] { validate(); });

    QPushButton* cancel = addButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeThen(nullptr); });
    _save = addButton(QStringLiteral("Save"), hintColor);
    connect(_save, &QPushButton::clicked, this, &SavePresetDialog::trySave);
}

bool SavePresetDialog::validate() {
    // Blanks count as text.
    const QString categoryError = _chooser.field->text().isEmpty()
                                      ? QStringLiteral("Please enter preset category")
                                      : QString();
    const QString nameError =
        _name->text().isEmpty() ? QStringLiteral("Please enter preset name") : QString();
    const bool hiddenBefore[] = {_chooser.error->isHidden(), _nameError->isHidden()};
    CategoryChooser::showError(_chooser.error, categoryError);
    CategoryChooser::showError(_nameError, nameError);
    // The dialog grows (as far as the screen allows) with the error lines instead of
    // scrolling the name field out of sight.
    if (hiddenBefore[0] != _chooser.error->isHidden() || hiddenBefore[1] != _nameError->isHidden())
        _chooser.fitDialog(this);
    return categoryError.isEmpty() && nameError.isEmpty();
}

void SavePresetDialog::trySave() {
    if (_saving || !validate()) return;
    QPointer<SavePresetDialog> self(this);
    const auto saveAndClose = [self] {
        if (!self) return;
        self->savePreset([self](const QString& error, bool stored) {
            if (!self) return;
            if (error.isEmpty()) {
                self->closeThen(nullptr);
            } else if (stored) {
                // The preset is in the library and its file is written again later: the
                // dialog has done its part, and staying would offer to save it again.
                QPointer<QWidget> window =
                    self->parentWidget() ? self->parentWidget()->window() : nullptr;
                self->closeThen([window, error] {
                    if (window) SnackBar::show(window, error, SnackBar::Kind::Error);
                });
            } else {
                SnackBar::show(self, error, SnackBar::Kind::Error);
            }
        });
    };
    if (PresetsStorage::instance().presetExists(_name->text(), _chooser.field->text())) {
        AlertDialogs::showConfirmDialog(
            this, QStringLiteral("Cancel"), QStringLiteral("Overwrite"),
            QStringLiteral("Overwrite existing preset?"),
            [saveAndClose](bool overwrite) {
                if (overwrite) saveAndClose();
            },
            QStringLiteral("Confirm"), AppColors::red);
        return;
    }
    saveAndClose();
}

void SavePresetDialog::savePreset(std::function<void(const QString& error, bool stored)> done) {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    const QString name = _name->text();
    const QString category = _chooser.field->text();
    Json preset = _device.presetToJson();
    control.setPresetName(name);
    control.setPresetCategory(category);
    _saving = true;
    QPointer<SavePresetDialog> self(this);
    auto stored = std::make_shared<bool>(false);
    const QString uuid = PresetsStorage::instance().savePreset(
        std::move(preset), name, category, [self, done, stored](const Status& status) {
            if (self) self->_saving = false;
            if (done) done(status.error, *stored);
        });
    *stored = !uuid.isEmpty();
    control.setPresetUuid(uuid);
}
