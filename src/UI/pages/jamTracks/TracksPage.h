#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "UI/widgets/common/FloatingActionBubble.h"
#include "UI/widgets/common/OrderedSelection.h"
#include "audio/media_library/MediaLibrary.h"
#include "audio/models/JamTrack.h"

class QLabel;
class RowList;
class SearchTextField;
class JamListRow;
class ValueAnimation;

// Every track of the track library: the "Tracks" page of the Jam Tracks tab (library
// mode) and the content of the track picker (picker mode).
class TracksPage : public QWidget {
    Q_OBJECT
public:
    using TrackChosen = std::function<void(const JamTrackPtr& track)>;
    // The multiselect flag and the selected track indices in the order of selection.
    using SelectionChanged = std::function<void(bool multiselect, const QList<int>& selection)>;

    // Values of the entries of a track's menu.
    enum class TrackAction { Edit = 0, Rename = 1, Delete = 2 };

    static constexpr qint64 menuAnimationMs = 260;
    static constexpr qint64 scrollDelayMs = 300;
    static constexpr qint64 scrollAnimationMs = 300;
    static constexpr int bottomSpace = 90;

    explicit TracksPage(bool pickerMode = false, TrackChosen onTrackChosen = {},
                        SelectionChanged onSelectionChanged = {}, QWidget* parent = nullptr);
    ~TracksPage() override;

    bool pickerMode() const { return _pickerMode; }
    // Whether the online sources are offered ("hiddenSources" when the page was made).
    bool hiddenSources() const { return _hiddenSources; }

    bool multiselectMode() const { return _selection.active(); }
    // Track indices in the order they were selected.
    const QList<int>& selection() const { return _selection.items(); }
    void toggleSelection(int index);
    void deselectAll();
    // Asks, then deletes the selected tracks.
    void deleteSelected();

    // What a tap and a long press on the row of track index do.
    void tapTrack(int index);
    void longPressTrack(int index);
    // Runs a track menu entry on the track at index.
    void runTrackAction(int index, TrackAction action);
    // Opens the track in the song editor over the whole window; saves the library
    // when the editor closes.
    void editTrack(const JamTrackPtr& track);

    // Appends a track per song (records of the media library) and saves the library.
    void addSongs(const MediaRecords& songs);
    void openMediaLibrary();
    // Lets the user choose audio files anywhere and adds each as a track, named from its
    // tags as a song of the media library is; a file that cannot be a song is refused
    // with a word.
    void openFileBrowser();
    void addFiles(const QStringList& paths);

    // The entries of the action button's menu, top first.
    QList<Bubble> buildBubbles();

    // ---- what the page shows (tests, the tab) ----
    SearchTextField* searchField() const { return _search; }
    QLabel* emptyText() const { return _empty; }
    RowList* list() const { return _list; }
    JamListRow* rowOf(int index) const;
    FloatingActionBubble* actionButton() const { return _fab; }
    // The menu of a row, open until a choice (nullptr when none is open).
    QMenu* openMenu() const { return _menu; }
    QMenu* showTrackMenu(int index);
    // The filter: the search text in lower case.
    const QString& filter() const { return _filter; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refreshRows();
    void applyFilter();
    void updateLayout();
    void toggleBubbles();
    void closeBubbles();
    void scrollToEndSoon();
    void renameTrack(const JamTrackPtr& track);
    void deleteTrack(const JamTrackPtr& track);
    void afterAdding();
    void selectionChanged();
    QWidget* menuButton(int index);

    bool _pickerMode;
    TrackChosen _onTrackChosen;
    SelectionChanged _onSelectionChanged;
    bool _hiddenSources = false;
    OrderedSelection _selection;
    QString _filter;

    SearchTextField* _search;
    QLabel* _empty;
    RowList* _list;
    FloatingActionBubble* _fab = nullptr;
    std::unique_ptr<ValueAnimation> _menuAnimation;
    std::unique_ptr<ValueAnimation> _scrollAnimation;
    QPointer<QMenu> _menu;
    std::vector<JamTrackPtr> _shown;
};
