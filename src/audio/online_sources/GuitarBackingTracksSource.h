#pragma once

#include "audio/online_sources/OnlineSource.h"

// The guitar backing-track site: search page rows, suggestion files, and an audio
// element on each track's page.
class GuitarBackingTracksSource final : public OnlineSource {
public:
    GuitarBackingTracksSource();

    void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) override;
    void getSuggestions(const QString& text, ResultCallback<QStringList> done) override;
    void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) override;
    void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) override;
    QString screenTitle() const override { return QStringLiteral("Guitar Backing Tracks"); }

    // The word whose suggestion file is asked for: the typed text up to its first space.
    // Empty (no request) when that is empty or could step out of the suggestions folder.
    static QString suggestionWord(const QString& text);

    static QString domainName();
    QUrl baseUrl() const { return _base; }
    // Points new sources at a local server; an empty address restores the site.
    static void setBaseUrlForTests(const QUrl& base);

private:
    QUrl _base;
    RequestTurns _searches;
    RequestTurns _suggestions;
};
