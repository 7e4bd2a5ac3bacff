#pragma once

#include "UI/widgets/common/WindowPage.h"
#include "audio/models/JamTrack.h"

// The "Song editor": a track's preset events, loop points, loop, speed and pitch placed
// on its waveform while it plays. It changes the library's own track in memory; whoever
// opens it saves the library when it has closed (WindowPage::closed).
class AudioEditor : public WindowPage {
    Q_OBJECT
public:
    explicit AudioEditor(JamTrackPtr track, QWidget* parent = nullptr);

    const JamTrackPtr& track() const { return _track; }

private:
    JamTrackPtr _track;
};
