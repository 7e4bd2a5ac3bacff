/*
 * Shows the library's tracks as searchable rows, either to manage them or, in picker mode, to
 * choose one. rebuild() copies the library's track pointers into _shown and makes one row for
 * each, so a row number, an index into _shown and a selected index all mean the same track. Menus
 * and dialogs for a single track hold its pointer instead, since indices can shift while they are
 * open. Changes go to TrackData and lead back to rebuild(), while a search only hides rows. Songs
 * from the media library and the file browser meet in addSongs(), and each successful import ends
 * in afterAdding().
 */
#include "UI/pages/jamTracks/TracksPage.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/AudioEditor.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/JamMenu.h"
#include "UI/pages/jamTracks/MediaLibraryBrowser.h"
#include "UI/pages/jamTracks/OnlineTrackImport.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/ContextMenu.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/FocusOrder.h"
#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/SearchTextField.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/AudioFileCheck.h"
#include "audio/media_library/MediaCatalog.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "file_picker/FilePickerPlatform.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"

namespace {

namespace glyph {
constexpr char32_t renameOutline = 0xE9A2;  // drive file rename outline
constexpr char32_t libraryMusic = 0xE030;
constexpr char32_t folder = 0xE2C7;
}  // namespace glyph

const std::vector<JamMenu::Entry>& trackMenu() {
    // The menu entries carry plain ints, so the scoped enum is cast here and cast back where the
    // menu's triggered signal is handled.
    static const std::vector<JamMenu::Entry> entries{
        {int(TracksPage::TrackAction::Edit), QStringLiteral("Edit"), MaterialIcons::edit},
        {int(TracksPage::TrackAction::Rename), QStringLiteral("Rename"), glyph::renameOutline},
        {int(TracksPage::TrackAction::Delete), QStringLiteral("Delete"),
         MaterialIcons::deleteForever},
    };
    return entries;
}

// Starts slowly and speeds up: halfway through the time, t = 0.5 gives 0.125, an eighth of the
// way.
double easeInCubic(double t) {
    return t * t * t;
}

// A reference to the live list, which others may change at any time; _shown is the copy that
// matches the rows.
std::vector<JamTrackPtr>& libraryTracks() {
    return TrackData::instance().tracks;
}

}  // namespace

TracksPage::TracksPage(bool pickerMode, TrackChosen onTrackChosen,
                       SelectionChanged onSelectionChanged, QWidget* parent)
    : QWidget(parent),
      _pickerMode(pickerMode),
      _onTrackChosen(std::move(onTrackChosen)),
      _onSelectionChanged(std::move(onSelectionChanged)) {
    // Read once: a change shows when the page is made again.
    _hiddenSources = SharedPrefs::instance().getInt(PrefKeys::hiddenSources, 0) != 0;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _search = new SearchTextField(this);
    _search->setAccessibleName(QStringLiteral("Search tracks"));
    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 8, 12, 4);
    searchLayout->addWidget(_search);
    column->addWidget(searchRow);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Kept in lower case, so applyFilter() has to lower only the track names to ignore case.
        _filter = text.toLower();
        applyFilter();
    });

    _empty = new QLabel(QStringLiteral("No Tracks"), this);
    _empty->setAlignment(Qt::AlignCenter);
    QFont big = _empty->font();
    big.setPixelSize(16);
    _empty->setFont(big);
    column->addWidget(_empty, 1);

    _list = new RowList(this);
    _list->setBottomSpace(bottomSpace);
    column->addWidget(_list, 1);

    // In picker mode neither the bubble nor its animation is made, so both stay null and the
    // methods using them test for that.
    if (!_pickerMode) {
        _fab = new FloatingActionBubble(this);
        _fab->setBackgroundColor(AppColors::blue);
        _fab->setIcon(MaterialIcons::icon(MaterialIcons::add, AppColors::white));
        // buildBubbles() reads _hiddenSources, which therefore has to be set before this point.
        _fab->setItems(buildBubbles());
        // One button has two jobs: with a selection it deletes, otherwise it opens or closes the
        // add menu. refreshRows() keeps the icon in step with this.
        _fab->setOnPress([this] {
            if (_selection.active())
                deleteSelected();
            else
                toggleBubbles();
        });
        _menuAnimation = std::make_unique<ValueAnimation>(0.0, menuAnimationMs, [this](double v) {
            if (_fab) _fab->setProgress(v);
        });
        _menuAnimation->setCurve(&ValueAnimation::easeInOutQuad);
    }

    // Back in multiselect mode ends it instead of leaving.
    _selection.guardBack(this, [this] { deselectAll(); });

    // The library loads at start without being awaited; once it has loaded (as it has for
    // every later page), this builds the list at once.
    QPointer<TracksPage> self(this);
    TrackData::instance().waitLoading([self] {
        if (self) self->rebuild();
    });
    // Connected with the page as receiver, so Qt drops the connection when the page is destroyed
    // and no QPointer is needed.
    connect(&TrackData::instance(), &TrackData::refilled, this, &TracksPage::rebuild);
}

// Defined here, where ValueAnimation is a complete type, as the unique_ptr members need when they
// are destroyed.
TracksPage::~TracksPage() = default;

// ---- the list ----------------------------------------------------------------------------

void TracksPage::rebuild() {
    const auto& tracks = libraryTracks();
    // Copies the pointers, not the tracks. Handlers index into this copy, so they stay in step
    // with the rows even if the library changes before the next rebuild().
    _shown = tracks;
    _list->clearRows();
    for (int i = 0; i < int(tracks.size()); ++i) {
        auto* row = new JamListRow(tracks[size_t(i)]->name);
        // Capturing the index is sound because the rows are all remade whenever _shown is
        // replaced.
        connect(row, &JamListRow::tapped, this, [this, i] { tapTrack(i); });
        connect(row, &JamListRow::longPressed, this, [this, i] { longPressTrack(i); });
        if (!_pickerMode) row->setTrailing(menuButton(i));
        _list->addRow(row);
    }
    // Indices of tracks that are gone mean nothing any more.
    _selection.keepBelow(int(tracks.size()));
    // New rows know nothing of the selection or the search text, so both are applied again after
    // the rows exist.
    refreshRows();
    applyFilter();
    updateLayout();
    // Rows made now would join the Tab order after the "+" below them.
    focus_order::arrange(this);
}

QWidget* TracksPage::menuButton(int index) {
    QToolButton* button =
        JamMenu::menuButton(QStringLiteral("TrackMenuButton"), QStringLiteral("Track menu"));
    button->setFixedSize(40, 40);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, index] { showTrackMenu(index); });
    return button;
}

void TracksPage::refreshRows() {
    for (int i = 0; i < _list->rowCount(); ++i) {
        // The cast holds because rebuild() puts only JamListRow objects into this list.
        auto* row = static_cast<JamListRow*>(_list->row(i));
        row->setChoice(_selection.active(), _selection.contains(i));
    }
    if (_fab)
        _fab->setIcon(MaterialIcons::icon(
            _selection.active() ? MaterialIcons::deleteForever : MaterialIcons::add,
            AppColors::white));
}

void TracksPage::applyFilter() {
    const auto& tracks = _shown;
    for (int i = 0; i < _list->rowCount() && i < int(tracks.size()); ++i) {
        // A hidden track keeps its index: the others' indices do not change.
        const bool match = _filter.isEmpty() || tracks[size_t(i)]->name.toLower().contains(_filter);
        _list->row(i)->setVisible(match);
    }
}

void TracksPage::updateLayout() {
    const bool any = !_shown.empty();
    // The search field's parent is the row widget around it, so hiding that removes the margins as
    // well as the field.
    _search->parentWidget()->setVisible(any);
    _empty->setVisible(!any);
    _list->setVisible(any);
    if (_fab) {
        // The bubble is in no layout and covers the whole page, so its geometry is set by hand
        // here and on each resize. It is raised to stay above the list.
        _fab->setGeometry(rect());
        _fab->raise();
    }
}

JamListRow* TracksPage::rowOf(int index) const {
    return static_cast<JamListRow*>(_list->row(index));
}

void TracksPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_fab) {
        _fab->setGeometry(rect());
        _fab->raise();
    }
}

void TracksPage::showEvent(QShowEvent* event) {
    // Compares the pointers in order, so added, removed or moved tracks are noticed, while an
    // unchanged library costs no new rows.
    QWidget::showEvent(event);
    // Another page (a setlist, the picker) may have changed the library meanwhile.
    if (_shown != libraryTracks()) rebuild();
}

// ---- taps and selection ------------------------------------------------------------------

void TracksPage::selectionChanged() {
    if (_onSelectionChanged) _onSelectionChanged(_selection.active(), _selection.items());
}

void TracksPage::tapTrack(int index) {
    if (index < 0 || index >= int(_shown.size())) return;
    // An active selection comes first, in picker mode too: a tap then marks the track instead of
    // choosing or editing it.
    if (_selection.active()) {
        toggleSelection(index);
    } else if (_pickerMode) {
        if (_onTrackChosen) _onTrackChosen(_shown[size_t(index)]);
    } else {
        editTrack(_shown[size_t(index)]);
    }
}

void TracksPage::longPressTrack(int index) {
    if (index < 0 || index >= int(_shown.size())) return;
    toggleSelection(index);
}

void TracksPage::toggleSelection(int index) {
    _selection.toggle(index);
    // The owner's callback and the rows both read the selection, so it must be changed before
    // either is told.
    selectionChanged();
    refreshRows();
}

void TracksPage::deselectAll() {
    _selection.clear();
    selectionChanged();
    refreshRows();
}

void TracksPage::deleteSelected() {
    if (!_selection.active()) return;
    const QString text =
        QStringLiteral("Are you sure you want to delete %1 items?").arg(_selection.size());
    QPointer<TracksPage> self(this);
    AlertDialogs::showConfirmDialog(
        this, QStringLiteral("Cancel"), QStringLiteral("Delete"), text,
        [self](bool confirmed) {
            // Unlike deleting a single track, this needs the page: the selection lives in it, so
            // without the page there is nothing to read and nothing is removed.
            if (!self || !confirmed) return;
            // The tracks themselves, in selection order: removal goes by identity.
            std::vector<JamTrackPtr> doomed;
            // Removing by index would go wrong as the list shrinks: with 1 and 3 selected, the
            // track at 3 slides to 2 once 1 is gone.
            for (int i : self->_selection.items())
                if (i >= 0 && i < int(self->_shown.size()))
                    doomed.push_back(self->_shown[size_t(i)]);
            // The player hears of each track before the library removes it.
            for (const JamTrackPtr& t : doomed)
                SetlistPlayerState::instance().onTrackRemoved(t->uuid);
            TrackData::instance().removeTracks(doomed, [self](const Status&) {
                if (!self) return;
                // Cleared before the rebuild, since keepBelow() drops only indices that are too
                // high. With 0 and 1 deleted out of five, three tracks remain and 0 and 1 would
                // now mark two others.
                self->_selection.clear();
                self->selectionChanged();
                self->rebuild();
            });
        },
        QStringLiteral("Confirm"), AppColors::red);
}

// ---- a track's menu ----------------------------------------------------------------------

QMenu* TracksPage::showTrackMenu(int index) {
    if (index < 0 || index >= int(_shown.size())) return nullptr;
    QMenu* menu = JamMenu::build(this, trackMenu());
    menu->setObjectName(QStringLiteral("TrackMenu"));
    // The menu's handler keeps this shared pointer rather than the index, so it can tell whether
    // the track is still listed.
    const JamTrackPtr track = _shown[size_t(index)];
    connect(menu, &QMenu::triggered, this, [this, track](QAction* a) {
        // The track may have moved while the menu was open: find it again.
        const auto& tracks = _shown;
        const auto it = std::find(tracks.begin(), tracks.end(), track);
        // A track no longer in the list has no index to act on, so the pick is ignored.
        if (it == tracks.end()) return;
        runTrackAction(int(it - tracks.begin()), TrackAction(a->data().toInt()));
    });
    _menu = menu;
    // Without a row or a trailing widget there is nothing to hang the menu on, and it opens at the
    // mouse cursor instead.
    QWidget* anchor = rowOf(index) ? rowOf(index)->trailing() : nullptr;
    if (anchor)
        context_menu::popupBelow(menu, anchor);
    else
        menu->popup(QCursor::pos());
    return menu;
}

void TracksPage::runTrackAction(int index, TrackAction action) {
    if (index < 0 || index >= int(_shown.size())) return;
    // A shared pointer of its own keeps the track alive through the action, even if _shown is
    // replaced meanwhile.
    const JamTrackPtr track = _shown[size_t(index)];
    switch (action) {
        case TrackAction::Edit:
            editTrack(track);
            break;
        case TrackAction::Rename:
            renameTrack(track);
            break;
        case TrackAction::Delete:
            deleteTrack(track);
            break;
    }
}

void TracksPage::renameTrack(const JamTrackPtr& track) {
    AlertDialogs::InputOptions options;
    options.confirmButton = QStringLiteral("Rename");
    options.confirmColor = AppColors::hint;
    // Names need not be unique; the dialog itself refuses an empty one.
    options.validation = [](const QString& name) { return !name.isEmpty(); };
    QPointer<TracksPage> self(this);
    AlertDialogs::showInputDialog(
        this, QStringLiteral("Enter track name:"),
        [self, track](const QString& name) {
            // The lambda owns a reference to the track, so the rename is made and saved even if
            // the page has gone; only the redraw needs the page.
            track->name = name;
            TrackData::instance().saveTracks();
            if (self) self->rebuild();
        },
        QStringLiteral("Rename"), track->name, options);
}

void TracksPage::deleteTrack(const JamTrackPtr& track) {
    QPointer<TracksPage> self(this);
    AlertDialogs::showConfirmDialog(
        this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
        QStringLiteral("Are you sure you want to delete %1?").arg(track->name),
        [self, track](bool confirmed) {
            if (!confirmed) return;
            // Done before the removal, as in deleteSelected(). Neither step needs the page, so a
            // confirmed delete goes through without it.
            SetlistPlayerState::instance().onTrackRemoved(track->uuid);
            TrackData::instance().removeTrack(track, [self](const Status&) {
                if (self) self->rebuild();
            });
        },
        QStringLiteral("Confirm"), AppColors::red);
}

void TracksPage::editTrack(const JamTrackPtr& track) {
    if (!track) return;
    // The setlist player is stopped before the editor is created for the track.
    SetlistPlayerState::instance().stop();
    auto* editor = new AudioEditor(track);
    // Always saved: the editor changes the track in memory only.
    // Tied to the editor, not the page: the edits are saved even when the page is gone.
    connect(editor, &WindowPage::closed, editor, [] { TrackData::instance().saveTracks(); });
    WindowPage::open(this, editor);
}

// ---- adding tracks -----------------------------------------------------------------------

QList<Bubble> TracksPage::buildBubbles() {
    QFont font = this->font();
    font.setPixelSize(16);
    // Wraps each action so that the menu starts closing before the action runs, and no caller has
    // to remember it.
    auto bubble = [&](char32_t glyph, const QString& title, std::function<void()> action) {
        return Bubble{MaterialIcons::icon(glyph, AppColors::white),
                      AppColors::white,
                      AppColors::blue,
                      [this, action = std::move(action)] {
                          closeBubbles();
                          if (action) action();
                      },
                      title,
                      font};
    };
    QList<Bubble> items;
    // The online sources go first in the list and close the menu through the callback passed to
    // them. Their callbacks hold the page weakly, as an import may finish after it is gone.
    if (_hiddenSources) {
        QPointer<TracksPage> self(this);
        items = online_track_import::bubbles(
            this,
            [self] {
                if (self) self->closeBubbles();
            },
            [self] {
                if (self) self->afterAdding();
            });
    }
    return items +
           QList<Bubble>{
               bubble(glyph::libraryMusic, QStringLiteral("Media Library"),
                      [this] { openMediaLibrary(); }),
               bubble(glyph::folder, QStringLiteral("File Browser"), [this] { openFileBrowser(); }),
           };
}

void TracksPage::toggleBubbles() {
    if (!_menuAnimation) return;
    // Opens unless it is fully open.
    _menuAnimation->animateTo(_menuAnimation->value() < 1.0 ? 1.0 : 0.0);
}

void TracksPage::closeBubbles() {
    if (_menuAnimation) _menuAnimation->animateTo(0.0);
}

void TracksPage::openMediaLibrary() {
    // The player keeps playing meanwhile.
    auto* browser = new MediaLibraryBrowser();
    QPointer<TracksPage> self(this);
    // The chosen songs arrive by signal, and addSongs() names and stores them just like songs from
    // the file browser.
    connect(browser, &MediaLibraryBrowser::chosen, this, [self](const MediaRecords& songs) {
        if (self) self->addSongs(songs);
    });
    WindowPage::open(this, browser);
}

void TracksPage::openFileBrowser() {
    QPointer<TracksPage> self(this);
    FilePickerPlatform::instance().chooseFiles(
        {MediaCatalog::audioNameFilter()}, [self](const FilePickerPlatform::PathsReply& r) {
            if (!self) return;
            // Three outcomes: a failure shows its message, a reply with paths adds them, and a
            // successful reply without a value changes nothing.
            if (!r.ok()) {
                SnackBar::show(self, QStringLiteral("Could not open the file dialog: ") + r.message,
                               SnackBar::Kind::Error);
                return;
            }
            if (r.value) self->addFiles(*r.value);
        });
}

void TracksPage::addFiles(const QStringList& paths) {
    QString problem;
    // The reader can be null, and the loop then falls back to file names. It is not asked for at
    // all when there are no paths.
    const ReadTagsFn read = paths.isEmpty() ? nullptr : MediaCatalog::tagReader(&problem);
    MediaRecords songs;
    QStringList refused;
    // Each path ends up in exactly one list, songs or refused, so one bad file does not hold back
    // the others.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        std::optional<MediaCatalog::Song> song;
        // What is no audio at all is refused here, with the reason, rather than later
        // in a set.
        const QString why = AudioFileCheck::whyNotAudio(path);
        if (!why.isEmpty()) {
            refused.append(QStringLiteral("%1 (%2)").arg(info.fileName(), why));
            continue;
        }
        if (read) {
            // Can come back empty, in which case the file is refused below by name alone, with no
            // reason in brackets.
            song = MediaCatalog::readTags(path, read);
        } else {
            // Without the tags module a song is still a song, named by its file.
            song = MediaCatalog::Song{info.completeBaseName(),
                                      MediaLibrary::unknown(),
                                      MediaLibrary::unknown(),
                                      {},
                                      0,
                                      path};
        }
        if (song)
            songs.append(MediaCatalog::songRecord(*song));
        else
            refused.append(info.fileName());
    }
    if (!refused.isEmpty())
        SnackBar::show(
            this,
            QStringLiteral("Not a song that can be played: ") + refused.join(QStringLiteral(", ")),
            SnackBar::Kind::Warning);
    // The accepted songs are added even when others were refused; an empty list returns at once
    // there.
    addSongs(songs);
}

void TracksPage::addSongs(const MediaRecords& songs) {
    if (songs.isEmpty()) return;
    TrackData& data = TrackData::instance();
    std::vector<JamTrackPtr> added;
    for (const MediaRecord& song : songs) {
        const QString title = song.value(QStringLiteral("title"));
        const QString artist = song.value(QStringLiteral("artist"));
        // An artist "Trio" with the title "Blues" gives "Trio - Blues"; when the artist is the
        // unknown marker, the name is just "Blues".
        const QString name =
            artist == MediaLibrary::unknown() ? title : artist + QStringLiteral(" - ") + title;
        added.push_back(std::make_shared<JamTrack>(name, song.value(QStringLiteral("_uri")),
                                                   data._generateUuid()));
    }
    // The result is a message, empty on success. Otherwise it is shown as an error, and nothing is
    // saved, rebuilt or scrolled from here.
    const QString refused = data.addTracks(std::move(added));
    if (!refused.isEmpty()) {
        SnackBar::show(this, refused, SnackBar::Kind::Error);
        return;
    }
    afterAdding();
}

void TracksPage::afterAdding() {
    TrackData::instance().saveTracks();
    // A search text left in place could hide the tracks just added. Clearing it resets _filter
    // through textChanged, so the rebuild that follows shows every row.
    _search->clear();
    rebuild();
    scrollToEndSoon();
}

void TracksPage::scrollToEndSoon() {
    QPointer<TracksPage> self(this);
    // The scroll range grows only once the new rows have been laid out, so the bar is read inside
    // the delayed call and not now.
    Scheduler::instance().singleShot(scrollDelayMs, [self] {
        if (!self) return;
        QScrollBar* bar = self->_list->verticalScrollBar();
        // Replaces the earlier animation, which the unique_ptr destroys, so two additions in quick
        // succession do not both drive the bar.
        self->_scrollAnimation =
            std::make_unique<ValueAnimation>(bar->value(), scrollAnimationMs, [self](double v) {
                // The bar takes whole numbers, so the value is rounded: 99.6 becomes 100, where a
                // plain cast would give 99.
                if (self) self->_list->verticalScrollBar()->setValue(int(std::lround(v)));
            });
        self->_scrollAnimation->setCurve(&easeInCubic);
        // The end is taken from the bar's maximum at this moment, so the movement finishes at the
        // last row, where new tracks appear.
        self->_scrollAnimation->animateTo(bar->maximum());
    });
}
