/*
 * Puts a tracks page into a dialog and turns its callbacks into one result. A tapped track
 * finishes the dialog at once, while a change of selection only updates the title and the "Add"
 * button until add gathers the tracks. Both ways end in finish, which closes the dialog and then
 * hands over the result. A back request goes to the tracks page before it may close anything.
 */
#include "UI/pages/jamTracks/SelectTrackDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "audio/trackdata/TrackData.h"

SelectTrackDialog::SelectTrackDialog(QWidget* context, bool multiselect, QList<int> selection,
                                     OnResult onResult)
    : AppDialog(context),
      _multiselect(multiselect),
      _selection(std::move(selection)),
      _onResult(std::move(onResult)) {
    setObjectName(QStringLiteral("SelectTrackDialog"));
    setMinimumSize(360, 480);
    QVBoxLayout* content = contentLayout();
    content->setContentsMargins(0, 0, 0, 20);

    auto* titleRow = new QHBoxLayout();
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("SelectTrackBack"));
    back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, AppColors::white));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setAccessibleName(QStringLiteral("Back"));
    // Closes with nothing to run afterwards, so no result is reported; this does not pass through
    // reject and its question to the tracks page.
    connect(back, &QToolButton::clicked, this, [this] { closeThen(nullptr); });
    titleRow->addWidget(back);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("SelectTrackTitle"));
    QFont tf = _title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    _title->setFont(tf);
    titleRow->addWidget(_title, 1);
    _add = new QPushButton(QStringLiteral("Add"), this);
    _add->setObjectName(QStringLiteral("SelectTrackAdd"));
    AppTheme::setButtonStyle(_add, AppTheme::ButtonStyle::text);
    // Keeps Enter pressed elsewhere in the dialog from pressing "Add".
    _add->setAutoDefault(false);
    connect(_add, &QPushButton::clicked, this, &SelectTrackDialog::add);
    titleRow->addWidget(_add);
    content->addLayout(titleRow);

    // The page's callbacks hold the dialog weakly and do nothing once it is gone.
    QPointer<SelectTrackDialog> self(this);
    _tracks = new TracksPage(
        true,
        [self](const JamTrackPtr& track) {
            if (self && track) self->finish(Result{{track}, true});
        },
        [self](bool multiselect, const QList<int>& selection) {
            if (self) self->onSelectionChanged(multiselect, selection);
        },
        this);
    content->addWidget(_tracks, 1);
    refreshTitle();
}

SelectTrackDialog* SelectTrackDialog::buildDialog(QWidget* context, OnResult onResult) {
    auto* dialog = new SelectTrackDialog(context, false, {}, std::move(onResult));
    dialog->present();
    return dialog;
}

void SelectTrackDialog::onSelectionChanged(bool multiselect, const QList<int>& selection) {
    _multiselect = multiselect;
    _selection = selection;
    refreshTitle();
}

void SelectTrackDialog::refreshTitle() {
    _title->setText(_multiselect ? QStringLiteral("%1 selected").arg(_selection.size())
                                 : QStringLiteral("Select Track"));
    _add->setVisible(_multiselect);
}

// The selection holds indices into the whole track library. An index beyond its end is skipped,
// and an empty selection still finishes, with no tracks.
void SelectTrackDialog::add() {
    const auto& tracks = TrackData::instance().tracks;
    Result result;
    for (int i : std::as_const(_selection))
        if (i >= 0 && i < int(tracks.size())) result.tracks.push_back(tracks[size_t(i)]);
    finish(std::move(result));
}

void SelectTrackDialog::finish(Result result) {
    // Copied so that the function run after closing does not reach into the dialog, which may no
    // longer exist.
    OnResult onResult = _onResult;
    closeThen([onResult, result = std::move(result)] {
        if (onResult) onResult(result);
    });
}

void SelectTrackDialog::reject() {
    if (_asking) return;
    // The tracks page leaves its multiselect mode first; the next back closes.
    _asking = true;
    QPointer<SelectTrackDialog> self(this);
    NestedWillPopScope::maybePop(_tracks, [self](bool mayLeave) {
        if (!self) return;
        self->_asking = false;
        // Calls the base version by name; the override would ask the tracks page again.
        if (mayLeave) self->AppDialog::reject();
    });
}
