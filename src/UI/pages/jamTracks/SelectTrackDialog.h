#pragma once

#include <QList>
#include <functional>
#include <vector>

#include "UI/popups/AppDialog.h"
#include "audio/models/JamTrack.h"

class QLabel;
class QPushButton;
class TracksPage;

// Picks one track (a tap) or several (long presses, then "Add") from the track library,
// over the tracks page in picker mode. The back arrow closes it choosing nothing; a back
// request (Escape) first lets the tracks page leave its multiselect mode.
class SelectTrackDialog : public AppDialog {
    Q_OBJECT
public:
    struct Result {
        // The tapped track alone, or the tracks added, in the order of selection.
        std::vector<JamTrackPtr> tracks;
        bool single = false;
    };
    // Called only when the dialog closes with a result.
    using OnResult = std::function<void(const Result&)>;

    SelectTrackDialog(QWidget* context, bool multiselect, QList<int> selection, OnResult onResult);

    // Builds the dialog in single-selection mode with nothing selected and shows it.
    static SelectTrackDialog* buildDialog(QWidget* context, OnResult onResult);

    bool multiselect() const { return _multiselect; }
    const QList<int>& selection() const { return _selection; }
    // "Add": the selected tracks, in the order of selection.
    void add();

    TracksPage* tracksPage() const { return _tracks; }
    QLabel* title() const { return _title; }
    QPushButton* addButton() const { return _add; }

protected:
    void reject() override;

private:
    void onSelectionChanged(bool multiselect, const QList<int>& selection);
    void refreshTitle();
    void finish(Result result);

    bool _multiselect;
    QList<int> _selection;
    OnResult _onResult;
    QLabel* _title;
    QPushButton* _add;
    TracksPage* _tracks;
    bool _asking = false;
};
