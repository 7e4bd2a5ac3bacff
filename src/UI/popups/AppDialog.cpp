#include "UI/popups/AppDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/theme/AppTheme.h"

AppDialog::AppDialog(QWidget* parent, const QString& title) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tonewell") : title);
    setObjectName(QStringLiteral("AppDialog"));
    setStyleSheet(QStringLiteral("#AppDialog { border: 1px solid #616161; }"));
    setMinimumWidth(340);
    setMaximumWidth(560);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 22, 16, 12);
    outer->setSpacing(16);

    _title = new QLabel(title, this);
    QFont tf = _title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    _title->setFont(tf);
    _title->setWordWrap(true);
    _title->setVisible(!title.isEmpty());
    outer->addWidget(_title);

    _content = new QVBoxLayout();
    _content->setContentsMargins(0, 0, 8, 0);
    _content->setSpacing(8);
    outer->addLayout(_content, 1);

    _buttonRow = new QHBoxLayout();
    _buttonRow->setSpacing(8);
    _buttonRow->addStretch(1);
    outer->addLayout(_buttonRow);
}

QPushButton* AppDialog::addButton(const QString& text, const std::optional<QColor>& color) {
    auto* b = new QPushButton(text, this);
    AppTheme::setButtonStyle(b, AppTheme::ButtonStyle::text);
    // Enter must not press a button the user did not choose (a red "Delete", say).
    b->setAutoDefault(false);
    b->setDefault(false);
    if (color) {
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; }").arg(color->name(QColor::HexArgb)));
    }
    _buttonRow->addWidget(b);
    _buttons.append(b);
    return b;
}

QPushButton* AppDialog::button(const QString& text) const {
    for (QPushButton* b : _buttons)
        if (b->text() == text) return b;
    return nullptr;
}

void AppDialog::present() {
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void AppDialog::closeThen(std::function<void()> then) {
    done(QDialog::Accepted);
    if (then) then();
}

void AppDialog::reject() {
    if (!_dismissible) return;
    QDialog::reject();
    Q_EMIT dismissed();
}
