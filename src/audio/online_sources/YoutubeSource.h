#pragma once

#include <memory>
#include <vector>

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
    // The previews' stream lookups this source asked for; a lookup another part of the
    // program still waits for goes on.
    void cancelLookups() override;

    static void getYoutubeUrlFromId(const QString& id, ResultCallback<QString> done);
    // Eleven characters of letters, digits, "_" and "-": the only ids put into addresses.
    static bool isVideoId(const QString& id);
    static QString watchPageUrl(const QString& id);

private:
    // The resolver's tickets of the lookups under way; shared with their callbacks, which
    // may outlive the source.
    std::shared_ptr<std::vector<quint64>> _lookups = std::make_shared<std::vector<quint64>>();
};
