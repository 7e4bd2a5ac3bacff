#pragma once

#include "audio/online_sources/OnlineSource.h"

// The second backing-track site: search page items that carry their audio address.
class BackingTracksCoSource final : public OnlineSource {
public:
    BackingTracksCoSource();

    void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) override;
    // The site offers none.
    void getSuggestions(const QString& text, ResultCallback<QStringList> done) override;
    void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) override;
    void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) override;
    QString screenTitle() const override { return QStringLiteral("Backing Tracks Co"); }

    static QString domainName();
    QUrl baseUrl() const { return _base; }
    // Points new sources at a local server; an empty address restores the site.
    static void setBaseUrlForTests(const QUrl& base);

private:
    QUrl _base;
    RequestTurns _searches;
};
