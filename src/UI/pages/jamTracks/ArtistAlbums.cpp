/*
 * Lists the albums of one artist, filled in when the media library answers, and opens the songs of
 * the album tapped. Songs chosen on that inner page are passed on through this page's own signal.
 */
#include "UI/pages/jamTracks/ArtistAlbums.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/AlbumTracks.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/MediaRows.h"
#include "UI/pages/jamTracks/RowList.h"

ArtistAlbums::ArtistAlbums(const QString& artist, QWidget* parent)
    : WindowPage(artist + QStringLiteral(" albums"), parent), _artist(artist) {
    _loading = media_rows::loadingLabel(this);
    body()->addWidget(_loading, 1);
    _list = new RowList(this);
    _list->hide();
    body()->addWidget(_list, 1);

    // Becomes null if the page is deleted before the answer arrives, which is then ignored.
    QPointer<ArtistAlbums> self(this);
    MediaLibrary::instance().queryAlbums(artist, [self](const MediaRecords& albums) {
        if (!self) return;
        for (const MediaRecord& album : albums) {
            JamListRow* row = media_rows::arrowRow(album.value(QStringLiteral("album")));
            // The record is captured by value, as the list it comes from is only borrowed for the
            // callback.
            connect(row, &JamListRow::tapped, self, [self, album] {
                if (self) self->openAlbum(album);
            });
            self->_list->addRow(row);
        }
        self->_loading->hide();
        self->_list->show();
    });
}

void ArtistAlbums::openAlbum(const MediaRecord& album) {
    auto* page = new AlbumTracks(album.value(QStringLiteral("album")),
                                 album.value(QStringLiteral("album_id")));
    // Connected before the page opens, so no choice can be missed.
    connect(page, &AlbumTracks::chosen, this, [this](const MediaRecords& songs) {
        Q_EMIT chosen(songs);
        closePage();
    });
    WindowPage::open(this, page);
}
