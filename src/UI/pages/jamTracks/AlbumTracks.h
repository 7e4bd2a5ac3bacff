#pragma once

#include <QList>

#include "UI/widgets/common/OrderedSelection.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/MediaLibrary.h"

class QLabel;
class QAbstractButton;
class RowList;

// The songs of one album. A tap chooses one song; a long press starts choosing several,
// which the "+" button hands back in the order they were selected.
class AlbumTracks : public WindowPage {
    Q_OBJECT
public:
    AlbumTracks(const QString& album, const QString& albumId, QWidget* parent = nullptr);

    RowList* list() const { return _list; }
    QLabel* loadingText() const { return _loading; }
    QAbstractButton* addButton() const { return _add; }
    bool selectionMode() const { return _selection.active(); }
    // Song positions in the order they were selected.
    const QList<int>& selection() const { return _selection.items(); }
    const MediaRecords& songList() const { return _songList; }

    void tapSong(int index);
    void longPressSong(int index);
    void clearSelection();
    void addSelected();

Q_SIGNALS:
    void chosen(const MediaRecords& songs);

private:
    void toggle(int index);
    void refreshRows();
    void choose(const MediaRecords& songs);

    QString _albumId;
    QLabel* _loading;
    RowList* _list;
    QAbstractButton* _add;
    MediaRecords _songList;
    OrderedSelection _selection;
};
