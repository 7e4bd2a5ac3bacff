/*
 * A dialog with one centred row: an indicator that is either a spinner or an error icon, and a
 * text beside it. setFailed() switches both together and can switch them back.
 */
#include "UI/popups/ConnectionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/ProgressSpinner.h"
#include "UI/widgets/common/NestedWillPopScope.h"

ConnectionDialog::ConnectionDialog(QWidget* parent) : AppDialog(parent) {
    setObjectName(QStringLiteral("ConnectionDialog"));
    // Makes reject() return early, which covers Escape and close requests; the scope below answers
    // no to back requests. The owner can still close the dialog through closeThen(), which does
    // not pass through reject().
    setDismissible(false);
    new NestedWillPopScope(this, [](NestedWillPopScope::Answer answer) { answer(false); });

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);

    _indicator = new QStackedWidget(this);
    _spinner = new ProgressSpinner(32, _indicator);
    auto* error = new QLabel(_indicator);
    error->setPixmap(MaterialIcons::icon(MaterialIcons::error, AppColors::red).pixmap(32, 32));
    error->setAlignment(Qt::AlignCenter);
    // The order matters: setFailed() and showsSpinner() count on the spinner being page 0 and the
    // error icon page 1.
    _indicator->addWidget(_spinner);
    _indicator->addWidget(error);
    _indicator->setFixedSize(36, 36);
    row->addWidget(_indicator);

    _text = new QLabel(QStringLiteral("Connecting"), this);
    QFont f = _text->font();
    f.setPixelSize(18);
    _text->setFont(f);
    row->addWidget(_text);
    row->addStretch(1);
    contentLayout()->addLayout(row);
    setMinimumWidth(300);
}

void ConnectionDialog::setFailed(bool failed) {
    _failed = failed;
    _indicator->setCurrentIndex(failed ? 1 : 0);
    _text->setText(failed ? QStringLiteral("Connection Failed!") : QStringLiteral("Connecting"));
}

QString ConnectionDialog::text() const {
    return _text->text();
}

bool ConnectionDialog::showsSpinner() const {
    return _indicator->currentIndex() == 0;
}
