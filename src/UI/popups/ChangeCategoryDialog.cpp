#include "UI/popups/ChangeCategoryDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "UI/popups/AppDialog.h"
#include "UI/theme/AppColors.h"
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
    setParent(_dialog);
    QVBoxLayout* content = _dialog->contentLayout();
    content->setSpacing(2);

    auto* heading = new QLabel(QStringLiteral("Categories"), _dialog);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(_hintColor.name()));
    content->addWidget(heading);
    content->addSpacing(10);

    _list = new QListWidget(_dialog);
    _list->setObjectName(QStringLiteral("CategoryList"));
    _list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(224, 224, 224); }"));
    const QScreen* screen =
        context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const int quarter = screen ? screen->availableGeometry().height() / 4 : 180;
    _list->setFixedHeight(std::max(80, quarter));
    _list->addItems(PresetsStorage::instance().categoryNames());
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        _field->setText(item->text());
        _touched = true;
        validate();
    });
    content->addWidget(_list);
    content->addSpacing(8);

    auto* label = new QLabel(QStringLiteral("Category"), _dialog);
    QFont lf = label->font();
    lf.setPixelSize(12);
    label->setFont(lf);
    content->addWidget(label);
    _field = new QLineEdit(_currentCategory, _dialog);
    _field->setAccessibleName(QStringLiteral("Category"));
    content->addWidget(_field);
    _error = new QLabel(_dialog);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::red.name()));
    QFont ef = _error->font();
    ef.setPixelSize(12);
    _error->setFont(ef);
    _error->setMinimumHeight(_error->fontMetrics().height());
    content->addWidget(_error);
    // Checked as the user types, once they have started.
    connect(_field, &QLineEdit::textEdited, this, [this] {
        _touched = true;
        validate();
    });
    // The done key only lets go of the field.
    connect(_field, &QLineEdit::returnPressed, this, [this] { _field->clearFocus(); });

    QPushButton* cancel = _dialog->addButton(QStringLiteral("Cancel"));
    _change = _dialog->addButton(QStringLiteral("Change"), _hintColor);
    connect(cancel, &QPushButton::clicked, _dialog, [this] { _dialog->closeThen(nullptr); });
    connect(_change, &QPushButton::clicked, this, &ChangeCategoryDialog::tryChange);
    return _dialog;
}

QString ChangeCategoryDialog::validationError(const QString& text) const {
    if (text.isEmpty()) return QStringLiteral("Please enter preset category");
    if (PresetsStorage::instance().findPreset(_presetName, text))
        return QStringLiteral("The category already contains a preset with this name!");
    return {};
}

bool ChangeCategoryDialog::validate() {
    const QString error = validationError(_field->text());
    _error->setText(error);
    return error.isEmpty();
}

void ChangeCategoryDialog::tryChange() {
    if (!validate()) return;
    const QString category = _field->text();
    if (_onChange) _onChange(category);
    _dialog->closeThen(nullptr);
}
