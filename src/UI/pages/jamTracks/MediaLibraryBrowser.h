#pragma once

#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/MediaLibrary.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedLayout;
class ProgressSpinner;
class RowList;

// The first page of picking songs from the media library: every artist, searchable.
// A tap opens the artist's albums; when songs are chosen down there, the browser
// closes with them (chosen). The artists stay for the whole run: the next opening shows
// them at once and asks the library again behind them, so songs added since appear.
// The refresh button, F5 and a pull down past the list's top ask again too. The list
// fills in while the library reads its songs.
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
    QAbstractButton* refreshButton() const { return _refreshButton; }
    // Where an empty library looked, or that a search matched no artist, shown instead
    // of the list.
    QLabel* emptyText() const { return _empty; }
    // Whether the small spinner in the bar says the library is being read.
    bool refreshing() const;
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
    // Rows for the artists of names not listed yet, each in its place.
    void insertArtists(const QStringList& names);
    void addArtistRow(int index, const QString& name);
    void showList();
    void showRefreshing(bool on);

    QLineEdit* _search;
    QWidget* _loading;
    ProgressSpinner* _spinner;
    QLabel* _progress;
    ProgressSpinner* _refreshing;
    // The refresh button, or the spinner in its place.
    QStackedLayout* _refreshSlot;
    RowList* _list;
    QLabel* _empty;
    QAbstractButton* _refreshButton;
    // The names of the list's rows, in the list's order.
    QStringList _rowNames;
    bool _ready = false;
    int _generation = 0;
};
