/*
 * Builds a search row around a line edit supplied by the owner, so the text stays readable through
 * the owner's own pointer. The row restyles and adopts that edit, and passes focus on to it both
 * when shown and through the focus proxy.
 */
#include "UI/widgets/common/SearchField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

SearchField::SearchField(QLineEdit* controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _field(controller), _onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("SearchField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(16);

    auto* magnifier = new QLabel(this);
    magnifier->setPixmap(
        MaterialIcons::icon(MaterialIcons::search, AppColors::white).pixmap(24, 24));
    row->addWidget(magnifier);

    // From here on the edit is destroyed together with this row, so the owner must not use its
    // pointer after that.
    _field->setParent(this);
    // A list row, not a form field: no underline.
    _field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 18px; }"));
    _field->setFrame(false);
    row->addWidget(_field, 1);

    _close = new QToolButton(this);
    _close->setObjectName(QStringLiteral("SearchFieldClose"));
    _close->setIcon(MaterialIcons::icon(MaterialIcons::close, AppColors::white));
    _close->setIconSize(QSize(24, 24));
    _close->setAutoRaise(true);
    _close->setToolTip(QStringLiteral("Close"));
    _close->setAccessibleName(QStringLiteral("Close"));
    connect(_close, &QToolButton::clicked, this, [this] {
        // Cleared first, so the callback already finds an empty text. It runs from a copy, which
        // lasts until the call returns.
        _field->clear();
        if (auto fn = _onClose) fn();
    });
    row->addWidget(_close);
    setFocusProxy(_field);
}

void SearchField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _field->setFocus(Qt::OtherFocusReason);
}
