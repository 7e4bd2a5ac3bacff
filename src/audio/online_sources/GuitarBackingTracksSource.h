#pragma once

#include "audio/online_sources/BackingTrackSite.h"

// The guitar backing-track site: search page rows, suggestion files, and an audio
// element on each track's page.
class GuitarBackingTracksSource final : public BackingTrackSite<GuitarBackingTracksSource> {
public:
    void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) override;
    void getSuggestions(const QString& text, ResultCallback<QStringList> done) override;
    void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) override;
    void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) override;
    QString screenTitle() const override { return QStringLiteral("Guitar Backing Tracks"); }

    // The word whose suggestion file is asked for: the typed text up to its first space.
    // Empty (no request) when that is empty or could step out of the suggestions folder.
    static QString suggestionWord(const QString& text);

    static QUrl site() { return QUrl(QStringLiteral("https://www.guitarbackingtrack.com")); }

private:
    RequestTurns _suggestions;
};
