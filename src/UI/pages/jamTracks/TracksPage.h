#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "audio/models/JamTrack.h"

// Every track of the track library: the "Tracks" page of the Jam Tracks tab (library
// mode) and the content of the track picker (picker mode).
class TracksPage : public QWidget {
    Q_OBJECT
public:
    using TrackChosen = std::function<void(const JamTrackPtr& track)>;
    // The multiselect flag and the selected track indices in the order of selection.
    using SelectionChanged = std::function<void(bool multiselect, const QList<int>& selection)>;

    explicit TracksPage(bool pickerMode = false, TrackChosen onTrackChosen = {},
                        SelectionChanged onSelectionChanged = {}, QWidget* parent = nullptr);

    bool pickerMode() const { return _pickerMode; }
    // What the page was given (its owners' tests call them as the page would).
    const TrackChosen& trackChosenCallback() const { return _onTrackChosen; }
    const SelectionChanged& selectionChangedCallback() const { return _onSelectionChanged; }

private:
    bool _pickerMode;
    TrackChosen _onTrackChosen;
    SelectionChanged _onSelectionChanged;
};
