#pragma once

#include "audio/online_sources/OnlineSource.h"

// The video site, through the platform's video-site client. Results carry the video id;
// the stored track path is "yt:" + id, resolved to a stream address when opened.
class YoutubeSource final : public OnlineSource {
public:
    void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) override;
    // The video site offers none.
    void getSuggestions(const QString& text, ResultCallback<QStringList> done) override;
    void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) override;
    // The stream address of the video, shared with the track resolver's cache.
    void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) override;
    void cancelSearches() override;

    static void getYoutubeUrlFromId(const QString& id, ResultCallback<QString> done);
    // Eleven characters of letters, digits, "_" and "-": the only ids put into addresses.
    static bool isVideoId(const QString& id);
    static QString watchPageUrl(const QString& id);
};
