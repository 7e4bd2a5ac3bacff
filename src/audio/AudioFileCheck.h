#pragma once

#include <QString>

// Whether a local file can be a song at all, from its first bytes: what is no audio (a
// text file named ".mp3", an empty file, a WAV cut off in its header) is refused where
// songs are added, with the reason, rather than stopping a set later. Only the opening
// of the file is looked at; whether its audio decodes is the player's to find out.
namespace AudioFileCheck {

// The reason a song at this place cannot be played ("the file is empty"), or an empty
// text when it looks like audio. Takes a path or a "file:" address; any other address
// (a web address, a video id) is not a local file and passes.
QString whyNotAudio(const QString& pathOrUri);

// The local file a path or a "file:" address names; empty for any other address.
QString localPath(const QString& pathOrUri);

}  // namespace AudioFileCheck
