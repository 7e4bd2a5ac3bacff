/*
 * Builds a back arrow and a heading as one row at the end of a dialog's content layout. The
 * heading copies the font of the dialog's own title label at the time of the call.
 */
#include "UI/popups/BackTitleRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/popups/AppDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

QToolButton* addBackTitleRow(AppDialog* dialog, const QString& title) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* back = new QToolButton(dialog);
    back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, AppColors::white));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setAccessibleName(QStringLiteral("Back"));
    // Closing goes through done(), not reject(), so it works on a dialog that is not dismissible
    // and does not emit dismissed().
    QObject::connect(back, &QToolButton::clicked, dialog, [dialog] { dialog->closeThen(nullptr); });
    row->addWidget(back);
    auto* heading = new QLabel(title, dialog);
    heading->setFont(dialog->titleLabel()->font());
    row->addWidget(heading, 1);
    dialog->contentLayout()->addLayout(row);
    return back;
}
