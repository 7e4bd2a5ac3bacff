#pragma once

#include "audio/online_sources/BackingTrackSite.h"

// The second backing-track site: search page items that carry their audio address.
class BackingTracksCoSource final : public BackingTrackSite<BackingTracksCoSource> {
public:
    void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) override;
    // The site offers none.
    void getSuggestions(const QString& text, ResultCallback<QStringList> done) override;
    void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) override;
    void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) override;
    QString screenTitle() const override { return QStringLiteral("Backing Tracks Co"); }

    static QUrl site() { return QUrl(QStringLiteral("https://backingtracks.co")); }
};
