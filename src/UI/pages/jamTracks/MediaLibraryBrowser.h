#pragma once

#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/MediaLibrary.h"

class QLabel;
class QLineEdit;
class ProgressSpinner;
class RowList;

// The first page of picking songs from the media library: every artist, searchable.
// A tap opens the artist's albums; when songs are chosen down there, the browser
// closes with them (chosen). The artists stay for the whole run and are reused by the
// next opening until the user pulls the list down to refresh it.
class MediaLibraryBrowser : public WindowPage {
    Q_OBJECT
public:
    // How far the list is pulled down past its top to refresh it.
    static constexpr int pullDistance = 80;

    explicit MediaLibraryBrowser(QWidget* parent = nullptr);

    // The artists of the last query, shared by every opening.
    static MediaRecords& artists();
    // Asks the media library for the artists when there are none yet or refresh is set,
    // then shows them.
    void getArtists(bool refresh = true);

    QLineEdit* searchField() const { return _search; }
    RowList* list() const { return _list; }
    bool isReady() const { return _ready; }
    // The progress circle and text shown until the artists are ready.
    QWidget* loadingView() const { return _loading; }
    // The artist names shown, in order.
    QStringList shownArtists() const;
    // What a tap on an artist's row does.
    void openArtist(const QString& artist);

Q_SIGNALS:
    void chosen(const MediaRecords& songs);

private:
    void onArtistsReady();
    void rebuild();
    void applyFilter();
    void onProgress(int done, int total);

    QLineEdit* _search;
    QWidget* _loading;
    ProgressSpinner* _spinner;
    QLabel* _progress;
    ProgressSpinner* _refreshing;
    RowList* _list;
    bool _ready = false;
    int _generation = 0;
};
