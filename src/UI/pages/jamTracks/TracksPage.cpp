#include "UI/pages/jamTracks/TracksPage.h"

TracksPage::TracksPage(bool pickerMode, TrackChosen onTrackChosen,
                       SelectionChanged onSelectionChanged, QWidget* parent)
    : QWidget(parent),
      _pickerMode(pickerMode),
      _onTrackChosen(std::move(onTrackChosen)),
      _onSelectionChanged(std::move(onSelectionChanged)) {}
