/*
 * Adds a preview button to the front of a list row, in a two-page stack where a spinner can take
 * its place. The row only shows the state it is given: a click on the button goes out as
 * playPressed and changes nothing here until the owner calls setPreviewState.
 */
#include "UI/pages/jamTracks/OnlineResultRow.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/ProgressSpinner.h"

namespace {
constexpr int kPlayIconSize = 30;
}  // namespace

OnlineResultRow::OnlineResultRow(const QString& artist, const QString& title, QWidget* parent)
    : JamListRow(title, artist, parent) {
    setInsets(8, 8, 12);
    setPressFeedback(true);

    _lead = new QStackedWidget(this);
    _lead->setFixedSize(48, 48);
    _play = new QToolButton(_lead);
    _play->setAutoRaise(true);
    _play->setIconSize(QSize(kPlayIconSize, kPlayIconSize));
    _play->setFocusPolicy(Qt::NoFocus);
    _play->setAccessibleName(QStringLiteral("Preview"));
    connect(_play, &QToolButton::clicked, this, &OnlineResultRow::playPressed);
    _spinner = new ProgressSpinner(28, _lead);
    _spinner->setColor(AppColors::white);
    // The box keeps the 28 px spinner centred; as a page itself it would be stretched to the 48 px
    // stack.
    auto* spinnerBox = new QWidget(_lead);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    _lead->addWidget(_play);
    _lead->addWidget(spinnerBox);
    setLeading(_lead);

    setPreviewState(false, false);
}

void OnlineResultRow::setPreviewState(bool previewed, bool loading) {
    _previewed = previewed;
    _play->setIcon(MaterialIcons::icon(previewed ? MaterialIcons::pause : MaterialIcons::playArrow,
                                       AppColors::white));
    _play->setToolTip(previewed ? QStringLiteral("Previewing") : QStringLiteral("Preview"));
    // Loading wins over previewed: with both true the spinner page hides the pause icon.
    _lead->setCurrentIndex(loading ? 1 : 0);
}
