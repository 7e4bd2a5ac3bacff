#pragma once

#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/MediaLibrary.h"

class QLabel;
class RowList;

// The albums of one artist. A tap opens the album's songs; songs chosen there close
// this page too, with them.
class ArtistAlbums : public WindowPage {
    Q_OBJECT
public:
    explicit ArtistAlbums(const QString& artist, QWidget* parent = nullptr);

    const QString& artist() const { return _artist; }
    RowList* list() const { return _list; }
    QLabel* loadingText() const { return _loading; }
    void openAlbum(const MediaRecord& album);

Q_SIGNALS:
    void chosen(const MediaRecords& songs);

private:
    QString _artist;
    QLabel* _loading;
    RowList* _list;
};
