/*
 * Searches one OnlineSource, plays a result as a preview and hands back chosen results with their
 * addresses. Each callback given to the source holds a QPointer to the screen and the value a run
 * counter had when the request went out; bumping that counter makes the answer stale. Methods
 * change the shared state (results, selection, preview and loading index, searching and picking
 * flags), then call refresh or one of its two bar helpers, which derive the widgets from it. A
 * pick goes from startPicking through collect to finish, which closes the page.
 */
#include "UI/pages/jamTracks/OnlineSearchScreen.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "UI/pages/jamTracks/OnlineResultRow.h"
#include "UI/pages/jamTracks/RoundActionButton.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/ProgressSpinner.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/SearchTextField.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/AudioPlayer.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"
#include "utilities/Uuid.h"

namespace {

const QString kNoAudio = QStringLiteral("No audio found for this track");
// Often enough for the slider to move smoothly, seldom enough to cost nothing.
constexpr int kPreviewPositionPeriodMs = 250;

// Rounds down: 3'999'999 µs gives 3, so the slider does not run ahead of the position.
qint64 wholeSeconds(qint64 us) {
    return us / 1'000'000;
}

// A bar under the results, in the darker grey that sets it apart from them.
QWidget* makeBar(QWidget* parent, const QString& name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the background does not spread to the labels and
    // buttons inside the bar.
    bar->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(name, AppColors::grey850.name()));
    return bar;
}

}  // namespace

// The title is read before the pointer is moved from: the base class is initialised ahead of the
// members.
OnlineSearchScreen::OnlineSearchScreen(std::shared_ptr<OnlineSource> source, QWidget* parent)
    : WindowPage(source->screenTitle(), parent), _source(std::move(source)) {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _field = new SearchTextField(content);
    _field->setMinimumHeight(48);
    _field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; "
                                         "padding: 4px 8px; font-size: 16px;"
                                         " background: transparent; color: white; }"
                                         "QLineEdit:focus { border: 2px solid %2; }")
                              .arg(AppColors::grey.name(), AppColors::blue.name()));
    auto* fieldBox = new QWidget(content);
    auto* fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(12, 12, 12, 8);
    fieldLayout->addWidget(_field);
    column->addWidget(fieldBox);
    setFocusProxy(_field);

    _suggestionModel = new QStringListModel(this);
    _completer = new QCompleter(_suggestionModel, this);
    // The site's suggestions are for the first word; show them all, unfiltered.
    _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    _completer->setCaseSensitivity(Qt::CaseInsensitive);
    _field->setCompleter(_completer);
    // Rows tall enough to hit, one per suggestion.
    _completer->popup()->setStyleSheet(
        QStringLiteral("QListView { font-size: 16px; } QListView::item { padding: 10px 12px; }"));
    connect(_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &OnlineSearchScreen::chooseSuggestion);
    // textEdited fires for the user's typing only, not for setText, so putting a suggestion into
    // the field asks for no new ones.
    connect(_field, &QLineEdit::textEdited, this, &OnlineSearchScreen::requestSuggestions);
    connect(_field, &QLineEdit::returnPressed, this, [this] {
        if (_completer->popup()->isVisible()) return;  // the completer's activation searches
        search();
    });

    _area = new QStackedWidget(content);
    auto* listPage = new QWidget(_area);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    _list = new RowList(listPage);
    // Room for the round button and its margin on both sides, so that it need not cover the last
    // row.
    _list->setBottomSpace(RoundActionButton::diameter + 2 * RoundActionButton::margin);
    listLayout->addWidget(_list);
    _empty = new QLabel(QStringLiteral("No results"), listPage);
    _empty->setAlignment(Qt::AlignCenter);
    QPalette grey = _empty->palette();
    grey.setColor(QPalette::WindowText, AppColors::grey);
    _empty->setPalette(grey);
    _empty->hide();
    listLayout->addWidget(_empty);
    // The list page must be added first: refresh picks pages by number, 0 for the results and 1
    // for the spinner.
    _area->addWidget(listPage);
    // Over the results, so it stays above the preview bar.
    _add = new RoundActionButton(MaterialIcons::add, QStringLiteral("Add selected"), listPage);
    connect(_add, &QToolButton::clicked, this, &OnlineSearchScreen::addSelected);
    _add->hide();

    auto* spinnerPage = new QWidget(_area);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addStretch(1);
    _spinner = new ProgressSpinner(48, spinnerPage);
    _spinner->setColor(AppColors::blue);
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    _stillWorking = new QLabel(QStringLiteral("Still searching…"), spinnerPage);
    _stillWorking->setAlignment(Qt::AlignCenter);
    _stillWorking->setPalette(grey);
    _stillWorking->hide();
    spinnerLayout->addWidget(_stillWorking, 0, Qt::AlignCenter);
    _cancel = new QPushButton(QStringLiteral("Cancel"), spinnerPage);
    _cancel->setMinimumSize(96, 40);
    _cancel->hide();
    connect(_cancel, &QPushButton::clicked, this, &OnlineSearchScreen::cancelSearch);
    spinnerLayout->addWidget(_cancel, 0, Qt::AlignCenter);
    spinnerLayout->addStretch(1);
    _area->addWidget(spinnerPage);
    column->addWidget(_area, 1);

    _previewBar = makeBar(content, QStringLiteral("PreviewBar"));
    auto* bar = new QHBoxLayout(_previewBar);
    bar->setContentsMargins(16, 4, 4, 4);
    bar->setSpacing(8);
    _slider = new QSlider(Qt::Horizontal, _previewBar);
    _slider->setAccessibleName(QStringLiteral("Preview position"));
    // Dragging, clicking and keys all arrive here. refreshPreviewBar sets _seeking while it moves
    // the slider itself; without that check each position update would seek the player back to a
    // whole second.
    connect(_slider, &QSlider::valueChanged, this, [this](int seconds) {
        if (_seeking || !_player) return;
        // Widened before the multiplication: as an int, the product would overflow from 2148
        // seconds on, a track of about 36 minutes.
        _player->seek(qint64(seconds) * 1'000'000);
    });
    bar->addWidget(_slider, 1);
    _time = new QLabel(_previewBar);
    QPalette light = _time->palette();
    light.setColor(QPalette::WindowText, AppColors::grey300);
    _time->setPalette(light);
    bar->addWidget(_time);
    _closePreview = new QToolButton(_previewBar);
    _closePreview->setAutoRaise(true);
    _closePreview->setIcon(MaterialIcons::icon(MaterialIcons::close, AppColors::white));
    _closePreview->setIconSize(QSize(24, 24));
    _closePreview->setFixedSize(48, 48);
    _closePreview->setToolTip(QStringLiteral("Stop preview"));
    _closePreview->setAccessibleName(QStringLiteral("Stop preview"));
    connect(_closePreview, &QToolButton::clicked, this, &OnlineSearchScreen::endPreview);
    bar->addWidget(_closePreview);
    _previewBar->hide();

    // A pick or a preview that hangs (a site that does not answer, the video site's
    // program stuck) says so and can be given up, as a search can.
    _loadingBar = makeBar(content, QStringLiteral("LoadingBar"));
    auto* loading = new QHBoxLayout(_loadingBar);
    loading->setContentsMargins(16, 4, 8, 4);
    loading->setSpacing(8);
    _loadingText = new QLabel(_loadingBar);
    _loadingText->setPalette(light);
    loading->addWidget(_loadingText, 1);
    _loadingCancel = new QPushButton(QStringLiteral("Cancel"), _loadingBar);
    _loadingCancel->setMinimumSize(96, 40);
    connect(_loadingCancel, &QPushButton::clicked, this, &OnlineSearchScreen::cancelLoading);
    loading->addWidget(_loadingCancel);
    _loadingBar->hide();
    column->addWidget(_loadingBar);
    column->addWidget(_previewBar);
    body()->addWidget(content);

    // The preview is ended before the answer is given, so nothing is left playing when the page
    // goes.
    _selection.guardBack(
        this, [this] { refresh(); },
        [this](NestedWillPopScope::Answer answer) {
            endPreview();
            answer(true);
        });
    // Has to come last, since it touches the widgets of both pages and both bars.
    refresh();
}

OnlineSearchScreen::~OnlineSearchScreen() {
    // What the page started ends with it: a hanging yt-dlp would run on to its timeout.
    if (_searching) _source->cancelSearches();
    if (_loadingIndex) _source->cancelLookups();
    releasePlayer();
}

// The handler is connected before the page opens, with the screen as its context, so the
// connection ends with the screen. An empty onChosen is allowed and connects nothing.
OnlineSearchScreen* OnlineSearchScreen::open(QWidget* context, std::shared_ptr<OnlineSource> source,
                                             Chosen onChosen) {
    auto* screen = new OnlineSearchScreen(std::move(source));
    if (onChosen) connect(screen, &OnlineSearchScreen::tracksChosen, screen, onChosen);
    WindowPage::open(context, screen);
    screen->_field->setFocus();
    return screen;
}

QStringList OnlineSearchScreen::suggestions() const {
    return _suggestionModel->stringList();
}

// The cast relies on rebuildRows being the one place that fills the list, and on its adding
// nothing but OnlineResultRow.
OnlineResultRow* OnlineSearchScreen::row(int index) const {
    return static_cast<OnlineResultRow*>(_list->row(index));
}

QAbstractButton* OnlineSearchScreen::addButton() const {
    return _add;
}

void OnlineSearchScreen::requestSuggestions(const QString& text) {
    // Every edit outdates the requests before it. Typing "a" then "ab" sends runs 1 and 2; if the
    // answer to 1 comes last, it no longer matches and cannot replace the newer list.
    const int run = ++_suggestionRun;
    QPointer<OnlineSearchScreen> self(this);
    _source->getSuggestions(text, [self, run](const Result<QStringList>& r) {
        if (!self || run != self->_suggestionRun) return;
        if (!r.ok()) {
            debugPrint(QStringLiteral("Suggestions failed: ") + r.error);
            return;
        }
        self->_suggestionModel->setStringList(*r.value);
        // The completer has already reacted to the keystroke by the time the answer arrives, so
        // the popup is opened by hand, unless the user has moved on to another widget.
        if (!r.value->isEmpty() && self->_field->hasFocus()) self->_completer->complete();
    });
}

void OnlineSearchScreen::chooseSuggestion(const QString& suggestion) {
    _field->setText(suggestion);
    search();
}

// Starts over: drops selection, preview and old results, shows the spinner, then asks the source.
// A blank query returns before any of this, leaving the present results alone.
void OnlineSearchScreen::search() {
    const QString query = _field->text().trimmed();
    if (query.isEmpty()) return;
    ++_suggestionRun;  // a late suggestion must not pop up over the results
    _completer->popup()->hide();
    // The old indices mean nothing in the new results.
    _selection.clear();
    endPreview();
    // Set before refresh, which would otherwise take the emptied list for a finished search and
    // show "No results".
    _searching = true;
    _results.clear();
    rebuildRows();
    refresh();
    // The new number also ends a pick still under way: collect compares it and stops, as its
    // indices pointed into the old results.
    const int run = ++_searchRun;
    QPointer<OnlineSearchScreen> self(this);
    // A search that hangs (the video site's program can) says so and can be given up.
    _stillWorkingTimer = Scheduler::instance().singleShot(stillWorkingMs, [self, run] {
        if (!self || run != self->_searchRun || !self->_searching) return;
        self->_stillWorking->show();
        self->_cancel->show();
    });
    // Sent after the timer is armed, so that even an answer given at once finds a timer for
    // refresh to cancel. On an error the results stay empty, as cleared above.
    _source->getSearchResults(query, [self, run](const Result<OnlineTracks>& r) {
        if (!self || run != self->_searchRun) return;
        self->_searching = false;
        if (!r.ok()) {
            self->showError(QStringLiteral("Search failed: ") + r.error);
        } else {
            self->_results = *r.value;
        }
        self->rebuildRows();
        self->refresh();
    });
}

void OnlineSearchScreen::cancelSearch() {
    if (!_searching) return;
    // Bumped before the source is told to cancel, so that an answer or error delivered during that
    // call is already stale.
    ++_searchRun;  // its answer, when it comes, is dropped
    _searching = false;
    _source->cancelSearches();
    refresh();
}

// The rows capture their index, which holds only as long as _results is unchanged; whoever
// replaces the results must call this, then refresh to give the new rows their state.
void OnlineSearchScreen::rebuildRows() {
    QList<QWidget*> rows;
    for (int i = 0; i < _results.size(); ++i) {
        auto* r = new OnlineResultRow(_results[i].artist, _results[i].title);
        connect(r, &OnlineResultRow::playPressed, this, [this, i] { preview(i); });
        // A tap picks at once, unless a selection has begun; then it adds or removes the row. A
        // long press toggles in both cases, which is how a selection starts.
        connect(r, &OnlineResultRow::tapped, this, [this, i] {
            if (_selection.active())
                toggle(i);
            else
                pick(i);
        });
        connect(r, &OnlineResultRow::longPressed, this, [this, i] { toggle(i); });
        rows << r;
    }
    _list->setRows(rows);
}

// Brings the widgets in line with the state and may be called at any time after construction. It
// also stops the slow-search timer, so code that ends a search has only to clear _searching and
// call this.
void OnlineSearchScreen::refresh() {
    _area->setCurrentIndex(_searching ? 1 : 0);
    if (!_searching) {
        _stillWorkingTimer.cancel();
        _stillWorking->hide();
        _cancel->hide();
    }
    // _searchRun is 0 until the first search, which keeps "No results" off a freshly opened
    // screen.
    _empty->setVisible(!_searching && _results.isEmpty() && _searchRun > 0);
    // isVisible is true only if the parents are shown too, so the page switch at the top has to
    // come before this.
    _list->setVisible(!_empty->isVisible());
    for (int i = 0; i < _list->rowCount(); ++i) {
        OnlineResultRow* r = row(i);
        // An empty optional equals no index, so with nothing playing or loading every row gets
        // false for both.
        r->setPreviewState(_previewIndex == i, _loadingIndex == i);
        r->setChoice(_selection.active(), _selection.contains(i));
    }
    _add->setVisible(_selection.active());
    refreshPreviewBar();
    refreshLoadingBar();
}

// Stops the timer and clears the slow flag of whatever is no longer loading, so callers only reset
// _picking or _loadingIndex. If a pick and a preview are both slow, the text speaks of the pick.
void OnlineSearchScreen::refreshLoadingBar() {
    if (!_picking) {
        _pickTimer.cancel();
        _pickSlow = false;
    }
    if (!_loadingIndex) {
        _previewTimer.cancel();
        _previewSlow = false;
    }
    const bool pickSlow = _picking && _pickSlow;
    _loadingBar->setVisible(pickSlow || _previewSlow);
    _loadingText->setText(pickSlow ? QStringLiteral("Still getting the track…")
                                   : QStringLiteral("Still loading the preview…"));
}

void OnlineSearchScreen::refreshPreviewBar() {
    _previewBar->setVisible(_player != nullptr);
    if (!_player) return;
    const auto duration = _player->duration();
    // An unknown or zero duration gives the range 0 to 1 until durationChanged brings the real
    // one; 185'400'000 µs gives 0 to 185.
    const qint64 max = duration && *duration > 0 ? wholeSeconds(*duration) : 1;
    // Both setRange, by clamping the value, and setValue can emit valueChanged, which must not be
    // taken for a seek by the user.
    _seeking = true;
    _slider->setRange(0, int(max));
    // While the user holds the handle the position is not written to it, or the handle would jump
    // back under the finger.
    if (!_slider->isSliderDown()) _slider->setValue(int(wholeSeconds(_player->position())));
    _seeking = false;
    _time->setText(SetlistPlayerState::getMMSS(_player->position()) + QStringLiteral(" / ") +
                   SetlistPlayerState::getMMSS(duration.value_or(0)));
}

void OnlineSearchScreen::toggle(int index) {
    if (index < 0 || index >= _results.size()) return;
    _selection.toggle(index);
    refresh();
}

void OnlineSearchScreen::pick(int index) {
    // One pick at a time: further taps are ignored until the current one ends or is given up.
    if (_picking || index < 0 || index >= _results.size()) return;
    startPicking({index});
}

void OnlineSearchScreen::addSelected() {
    if (_picking || !_selection.active()) return;
    startPicking(_selection.items());
}

void OnlineSearchScreen::startPicking(const QList<int>& indices) {
    _picking = true;
    const int run = ++_pickRun;
    _pickTimer.cancel();
    QPointer<OnlineSearchScreen> self(this);
    _pickTimer = Scheduler::instance().singleShot(stillWorkingMs, [self, run] {
        if (!self || run != self->_pickRun || !self->_picking) return;
        self->_pickSlow = true;
        self->refreshLoadingBar();
    });
    // collect takes the indices by value, so changing the selection meanwhile does not disturb the
    // walk.
    collect(indices, 0, {}, 0);
}

// Leaves _pickRun alone. A caller that stops a pick with an answer still due must bump it first,
// as cancelLoading does.
void OnlineSearchScreen::endPicking() {
    _picking = false;
    refreshLoadingBar();
}

void OnlineSearchScreen::cancelLoading() {
    if (_picking) {
        ++_pickRun;  // its answer, when it comes, is dropped
        endPicking();
    }
    // Tested so that giving up a slow pick does not stop a preview that is already playing.
    if (_loadingIndex) endPreview();
}

// Asks the track address of each index in turn, in the given order, then closes with the
// results that have audio. A failure of the source leaves the screen open.
void OnlineSearchScreen::collect(QList<int> indices, int position, OnlineTracks picked,
                                 int withoutAudio) {
    // With indices {4, 1}, where 4 has audio and 1 has none, the third call arrives at position 2
    // with one track and a count of 1: it shows the error and still finishes with track 4. If no
    // result had audio, the error shows and the screen stays open.
    if (position >= indices.size()) {
        endPicking();
        if (withoutAudio > 0) showError(kNoAudio);
        if (!picked.isEmpty()) finish(picked);
        return;
    }
    const int index = indices[position];
    const int run = _searchRun;
    const int pickRun = _pickRun;
    QPointer<OnlineSearchScreen> self(this);
    _source->getTrackUri(_results[index], [self, run, pickRun, indices, position, picked,
                                           withoutAudio, index](const Result<QString>& r) mutable {
        // Tested first: the pick was ended when its number changed, and _picking may now belong to
        // a newer one, which endPicking would wrongly end.
        if (!self || pickRun != self->_pickRun) return;  // given up
        if (run != self->_searchRun) {
            self->endPicking();  // a new search took the results away
            return;
        }
        if (!r.ok()) {
            self->endPicking();
            self->showError(r.error);
            return;
        }
        if (r.value->isEmpty()) {
            ++withoutAudio;
        } else {
            // The address goes into a copy; the entry in _results keeps its own dataUrl for
            // previews.
            OnlineTrack t = self->_results[index];
            t.dataUrl = *r.value;
            picked << t;
        }
        // The next request leaves only from the answer to the last one, which keeps the tracks in
        // the order of the indices.
        self->collect(indices, position + 1, picked, withoutAudio);
    });
}

void OnlineSearchScreen::finish(const OnlineTracks& tracks) {
    // The sound stops before the handlers of tracksChosen run, and the page closes only after they
    // have returned.
    endPreview();
    Q_EMIT tracksChosen(tracks);
    closePage();
}

void OnlineSearchScreen::showError(const QString& text) {
    SnackBar::show(this, text, SnackBar::Kind::Error);
}

// Runs in stages: the row shows its spinner, the address is looked up unless known, the player
// loads it, and only then does _loadingIndex give way to _previewIndex. Asking for the result
// already loading or playing does nothing, so it does not restart.
void OnlineSearchScreen::preview(int index) {
    if (index < 0 || index >= _results.size()) return;
    if (_player && _previewIndex == index) return;
    if (_loadingIndex == index) return;
    // The preview still loading is given up for this one.
    if (_loadingIndex) _source->cancelLookups();
    releasePlayer();
    _previewIndex.reset();
    _loadingIndex = index;
    // Outdates the callbacks of the preview before, both its address lookup and its player's
    // loading.
    const int run = ++_previewRun;
    _previewTimer.cancel();
    _previewSlow = false;
    QPointer<OnlineSearchScreen> guard(this);
    _previewTimer = Scheduler::instance().singleShot(stillWorkingMs, [guard, run] {
        if (!guard || run != guard->_previewRun || !guard->_loadingIndex) return;
        guard->_previewSlow = true;
        guard->refreshLoadingBar();
    });
    refresh();

    QPointer<OnlineSearchScreen> self(this);
    // Neither fail nor start checks self; each callback that calls them has to do so first.
    auto fail = [self](const QString& text) {
        self->_loadingIndex.reset();
        self->releasePlayer();
        self->showError(text);
        self->refresh();
    };
    auto start = [self, run, index, fail](const QString& address) {
        if (address.isEmpty()) return fail(kNoAudio);
        self->_player = AudioPlayer::create();
        AudioPlayer* player = self->_player.get();
        player->setPositionPeriod(kPreviewPositionPeriodMs);
        connect(player, &AudioPlayer::positionChanged, self, [self] { self->refreshPreviewBar(); });
        connect(player, &AudioPlayer::durationChanged, self, [self] { self->refreshPreviewBar(); });
        // Besides the run number, the player is compared, so that a callback from one already
        // replaced or released cannot touch the present state.
        player->setSource(address, uuidV4(), [self, run, index, player, fail](const Status& s) {
            if (!self || run != self->_previewRun || self->_player.get() != player) return;
            if (!s.ok()) {
                // The player may still be inside setSource: let it go on a later turn.
                self->_player.release();
                player->dispose();
                player->deleteLater();
                return fail(QStringLiteral("Could not play this track: ") + s.error);
            }
            player->play();
            debugPrint(QStringLiteral("index ") + QString::number(index));
            self->_loadingIndex.reset();
            self->_previewIndex = index;
            self->refresh();
        });
        // The player exists from here on, so the preview bar appears while the row still shows its
        // spinner.
        self->refresh();
    };
    const OnlineTrack& track = _results[index];
    if (!track.dataUrl.isEmpty()) return start(track.dataUrl);
    _source->getPreviewUrl(track, [self, run, index, start, fail](const Result<QString>& r) {
        if (!self || run != self->_previewRun) return;
        if (!r.ok()) return fail(QStringLiteral("Could not play this track: ") + r.error);
        // Remembered so that another preview of this result skips the lookup. An empty address is
        // stored too, but counts as unknown and is asked for again.
        if (index < self->_results.size()) self->_results[index].dataUrl = *r.value;
        start(*r.value);
    });
}

// Ends a preview in any stage, and with none it merely bumps the counter and refreshes. The
// counter changes even when nothing is loading, so late callbacks find themselves stale.
void OnlineSearchScreen::endPreview() {
    // A lookup run for the preview alone is stopped, not only its answer dropped.
    if (_loadingIndex) _source->cancelLookups();
    ++_previewRun;
    releasePlayer();
    _previewIndex.reset();
    _loadingIndex.reset();
    refresh();
}

void OnlineSearchScreen::releasePlayer() {
    if (!_player) return;
    // Cuts the position and duration signals first, so that none emitted during dispose reaches
    // refreshPreviewBar. The widgets are not updated here; apart from the destructor, callers
    // refresh afterwards.
    _player->disconnect(this);
    _player->dispose();
    _player.reset();
}
