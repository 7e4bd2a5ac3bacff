#include "UI/pages/jamTracks/AudioEditor.h"

AudioEditor::AudioEditor(JamTrackPtr track, QWidget* parent)
    : WindowPage(QStringLiteral("Song editor"), parent), _track(std::move(track)) {}
