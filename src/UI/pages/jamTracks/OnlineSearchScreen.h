#pragma once

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "UI/widgets/common/OrderedSelection.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/online_sources/OnlineSource.h"
#include "utilities/Scheduler.h"

class AudioPlayer;
class OnlineResultRow;
class ProgressSpinner;
class RowList;
class QAbstractButton;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QStringListModel;
class QToolButton;

// Searches one online source, previews results by playing them, and hands back one
// picked result or several selected ones (in the order they were selected), each with
// its track address in dataUrl. Closed without a choice, it hands back nothing.
class OnlineSearchScreen : public WindowPage {
    Q_OBJECT
public:
    using Chosen = std::function<void(const OnlineTracks& tracks)>;
    // A search, a pick or a preview still loading after this long says so and offers
    // to cancel it.
    static constexpr qint64 stillWorkingMs = 5000;

    explicit OnlineSearchScreen(std::shared_ptr<OnlineSource> source, QWidget* parent = nullptr);
    ~OnlineSearchScreen() override;

    // Opens a screen over the whole window of context; onChosen runs when it closes with
    // a choice.
    static OnlineSearchScreen* open(QWidget* context, std::shared_ptr<OnlineSource> source,
                                    Chosen onChosen);

    // What the field's submit, a row's tap, long press and play button, the add button
    // and the preview's close button do.
    void search();
    // Gives up the search under way: the screen stops waiting for its answer.
    void cancelSearch();
    // Gives up the pick and the preview still loading: their answers are dropped, and
    // what was started for them alone is stopped.
    void cancelLoading();
    void pick(int index);
    void toggle(int index);
    void addSelected();
    void preview(int index);
    void endPreview();
    // Puts a suggestion into the field and searches it.
    void chooseSuggestion(const QString& suggestion);

    OnlineSource& source() const { return *_source; }
    bool isSearching() const { return _searching; }
    const OnlineTracks& results() const { return _results; }
    bool multiSelect() const { return _selection.active(); }
    const QList<int>& selection() const { return _selection.items(); }
    std::optional<int> previewIndex() const { return _previewIndex; }
    AudioPlayer* previewPlayer() const { return _player.get(); }
    QStringList suggestions() const;

    QLineEdit* searchField() const { return _field; }
    QCompleter* completer() const { return _completer; }
    ProgressSpinner* spinner() const { return _spinner; }
    QLabel* stillWorkingText() const { return _stillWorking; }
    QPushButton* cancelButton() const { return _cancel; }
    QLabel* emptyLabel() const { return _empty; }
    bool isPicking() const { return _picking; }
    // The bar of a slow pick or preview: what is still loading, and its Cancel.
    QWidget* loadingBar() const { return _loadingBar; }
    QLabel* loadingText() const { return _loadingText; }
    QPushButton* loadingCancelButton() const { return _loadingCancel; }
    OnlineResultRow* row(int index) const;
    QAbstractButton* addButton() const;
    QWidget* previewBar() const { return _previewBar; }
    QSlider* previewSlider() const { return _slider; }
    QToolButton* previewCloseButton() const { return _closePreview; }

Q_SIGNALS:
    // Sent just before the screen closes with a choice.
    void tracksChosen(const OnlineTracks& tracks);

private:
    void requestSuggestions(const QString& text);
    void rebuildRows();
    void refresh();
    void refreshPreviewBar();
    void refreshLoadingBar();
    void finish(const OnlineTracks& tracks);
    void startPicking(const QList<int>& indices);
    void endPicking();
    void collect(QList<int> indices, int position, OnlineTracks picked, int withoutAudio);
    void showError(const QString& text);
    void releasePlayer();

    std::shared_ptr<OnlineSource> _source;
    bool _searching = false;
    OnlineTracks _results;
    OrderedSelection _selection;
    std::unique_ptr<AudioPlayer> _player;
    std::optional<int> _previewIndex;
    std::optional<int> _loadingIndex;
    // Answers that arrive after a newer request (or a new search) are dropped.
    int _searchRun = 0;
    int _suggestionRun = 0;
    int _previewRun = 0;
    bool _picking = false;
    int _pickRun = 0;
    // Set once a pick or a preview has been loading for stillWorkingMs.
    bool _pickSlow = false;
    bool _previewSlow = false;
    TimerHandle _pickTimer;
    TimerHandle _previewTimer;
    bool _seeking = false;

    QLineEdit* _field;
    QCompleter* _completer;
    QStringListModel* _suggestionModel;
    QStackedWidget* _area;
    RowList* _list;
    QLabel* _empty;
    ProgressSpinner* _spinner;
    QLabel* _stillWorking;
    QPushButton* _cancel;
    TimerHandle _stillWorkingTimer;
    QWidget* _previewBar;
    QSlider* _slider;
    QLabel* _time;
    QToolButton* _closePreview;
    QWidget* _loadingBar;
    QLabel* _loadingText;
    QPushButton* _loadingCancel;
    QAbstractButton* _add;
};
