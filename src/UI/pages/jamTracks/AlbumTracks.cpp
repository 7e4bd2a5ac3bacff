/*
 * Lists the songs of one album and hands back one or several of them. A loading label stands in
 * until the media library answers; then the rows are made and the list takes its place. A row's
 * position, its index in _songList and the number kept in the selection are the same, so rows and
 * songs must stay in the same order. Both ways of choosing end in choose(), which emits the songs
 * and closes the page.
 */
#include "UI/pages/jamTracks/AlbumTracks.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/MediaRows.h"
#include "UI/pages/jamTracks/RoundActionButton.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

AlbumTracks::AlbumTracks(const QString& album, const QString& albumId, QWidget* parent)
    : WindowPage(album + QStringLiteral(" tracks"), parent), _albumId(albumId) {
    _loading = media_rows::loadingLabel(this);
    body()->addWidget(_loading, 1);
    _list = new RowList(this);
    _list->setBottomSpace(90);  // the "+" button never covers the last song
    _list->hide();
    body()->addWidget(_list, 1);

    _add = new RoundActionButton(MaterialIcons::add, QStringLiteral("Add"), this);
    _add->setToolTip(QStringLiteral("Add the selected songs"));
    _add->hide();
    connect(_add, &QAbstractButton::clicked, this, &AlbumTracks::addSelected);

    // Back while choosing several songs ends the choice and stays.
    _selection.guardBack(this, [this] { clearSelection(); });

    // The answer may come after the page is gone; the pointer is null by then and the answer is
    // dropped.
    QPointer<AlbumTracks> self(this);
    MediaLibrary::instance().querySongs(albumId, [self](const MediaRecords& songs) {
        if (!self) return;
        self->_songList = songs;
        for (int i = 0; i < songs.size(); ++i) {
            auto* row = new JamListRow(songs.at(i).value(QStringLiteral("title")));
            connect(row, &JamListRow::tapped, self, [self, i] {
                if (self) self->tapSong(i);
            });
            connect(row, &JamListRow::longPressed, self, [self, i] {
                if (self) self->longPressSong(i);
            });
            self->_list->addRow(row);
        }
        self->_loading->hide();
        self->_list->show();
    });
}

void AlbumTracks::tapSong(int index) {
    if (index < 0 || index >= _songList.size()) return;
    // Once a selection has begun, a tap adds or removes a song instead of choosing it at once.
    if (_selection.active())
        toggle(index);
    else
        choose({_songList.at(index)});
}

void AlbumTracks::longPressSong(int index) {
    if (index < 0 || index >= _songList.size()) return;
    toggle(index);
}

void AlbumTracks::toggle(int index) {
    _selection.toggle(index);
    refreshRows();
}

void AlbumTracks::clearSelection() {
    _selection.clear();
    refreshRows();
}

void AlbumTracks::addSelected() {
    if (!_selection.active()) return;
    MediaRecords songs;
    for (int i : _selection.items()) songs.append(_songList.at(i));
    choose(songs);
}

void AlbumTracks::choose(const MediaRecords& songs) {
    // Emitted before closing, so receivers act while the page is still open.
    Q_EMIT chosen(songs);
    closePage();
}

void AlbumTracks::refreshRows() {
    // All rows are refreshed, not just the toggled one, because starting or ending a selection
    // changes how each is shown. The cast holds because only JamListRow objects are added to this
    // list.
    for (int i = 0; i < _list->rowCount(); ++i) {
        auto* row = static_cast<JamListRow*>(_list->row(i));
        row->setChoice(_selection.active(), _selection.contains(i));
    }
    _add->setVisible(_selection.active());
}
