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
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/ScrollParent.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/PresetsStorage.h"

namespace {

QLabel* errorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::red.name()));
    l->hide();
    return l;
}

// Asks its content for its size each time (the stock one keeps the first answer), so
// the dialog can grow with the error lines.
class ContentScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

void showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

SavePresetDialog::SavePresetDialog(const QColor& hintColor, NuxDevice& device, QWidget* parent)
    : AppDialog(parent, QStringLiteral("Save preset")), _device(device) {
    setObjectName(QStringLiteral("SavePresetDialog"));
    NuxDeviceControl& control = NuxDeviceControl::instance();

    _scroll = new ContentScroll(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QLabel(QStringLiteral("Categories"), content);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(hintColor.name()));
    column->addWidget(heading);
    column->addSpacing(10);

    _list = new QListWidget(content);
    _list->setObjectName(QStringLiteral("CategoryList"));
    _list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(224, 224, 224); }"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    _list->setFixedHeight(std::max(80, (screen ? screen->size().height() : 800) / 4));
    _list->addItems(PresetsStorage::instance().categoryNames());
    connect(_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { _category->setText(item->text()); });
    // Owned by the list.
    new ScrollParent(_scroll->verticalScrollBar(), _list);
    column->addWidget(_list);
    column->addSpacing(8);

    auto* categoryLabel = new QLabel(QStringLiteral("Category"), content);
    column->addWidget(categoryLabel);
    _category = new QLineEdit(control.presetCategory(), content);
    _category->setObjectName(QStringLiteral("CategoryField"));
    _category->setAccessibleName(QStringLiteral("Category"));
    column->addWidget(_category);
    _categoryError = errorLabel(content);
    column->addWidget(_categoryError);
    column->addSpacing(8);

    auto* nameLabel = new QLabel(QStringLiteral("Name"), content);
    column->addWidget(nameLabel);
    _name = new QLineEdit(control.presetName(), content);
    _name->setObjectName(QStringLiteral("NameField"));
    _name->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(_name);
    _nameError = errorLabel(content);
    column->addWidget(_nameError);
    column->addStretch(1);
    _scroll->setWidget(content);
    // The dialog's own background shows through: the scroll area made both paint the
    // page's darker one.
    _scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    contentLayout()->addWidget(_scroll);
    setMinimumWidth(320);

    // The done action of the category field moves on to the name; the name's drops focus.
    connect(_category, &QLineEdit::returnPressed, _name, [this] { _name->setFocus(); });
    connect(_name, &QLineEdit::returnPressed, this, [this] { _name->clearFocus(); });
    // The fields are checked as the user types once they have been checked once.
    for (QLineEdit* field : {_category, _name})
        connect(field, &QLineEdit::textEdited, this, [this] {
            if (_interacted) validate();
        });

    QPushButton* cancel = addButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeThen(nullptr); });
    _save = addButton(QStringLiteral("Save"), hintColor);
    connect(_save, &QPushButton::clicked, this, &SavePresetDialog::trySave);
}

bool SavePresetDialog::validate() {
    _interacted = true;
    // Blanks count as text.
    const QString categoryError =
        _category->text().isEmpty() ? QStringLiteral("Please enter preset category") : QString();
    const QString nameError =
        _name->text().isEmpty() ? QStringLiteral("Please enter preset name") : QString();
    const bool hiddenBefore[] = {_categoryError->isHidden(), _nameError->isHidden()};
    showError(_categoryError, categoryError);
    showError(_nameError, nameError);
    // The dialog grows (as far as the screen allows) with the error lines instead of
    // scrolling the name field out of sight.
    if (isVisible() && (hiddenBefore[0] != _categoryError->isHidden() ||
                        hiddenBefore[1] != _nameError->isHidden())) {
        _scroll->updateGeometry();
        layout()->activate();
        adjustSize();
    }
    return categoryError.isEmpty() && nameError.isEmpty();
}

void SavePresetDialog::trySave() {
    if (_saving || !validate()) return;
    QPointer<SavePresetDialog> self(this);
    const auto saveAndClose = [self] {
        if (!self) return;
        self->savePreset([self](const QString& error) {
            if (!self) return;
            if (error.isEmpty())
                self->closeThen(nullptr);
            else
                SnackBar::show(self, error, SnackBar::Kind::Error);
        });
    };
    if (PresetsStorage::instance().presetExists(_name->text(), _category->text())) {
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

void SavePresetDialog::savePreset(std::function<void(const QString& error)> done) {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    const QString name = _name->text();
    const QString category = _category->text();
    Json preset = _device.presetToJson();
    control.setPresetName(name);
    control.setPresetCategory(category);
    _saving = true;
    QPointer<SavePresetDialog> self(this);
    const QString uuid = PresetsStorage::instance().savePreset(std::move(preset), name, category,
                                                               [self, done](const Status& status) {
                                                                   if (self) self->_saving = false;
                                                                   if (done) done(status.error);
                                                               });
    control.setPresetUuid(uuid);
}
