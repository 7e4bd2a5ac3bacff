#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "utilities/Async.h"

// One audio-only stream of a video's stream manifest.
struct VideoAudioStream {
    QString url;
    // The container's type and subtype joined by "/", e.g. "audio/mp4" or "audio/webm".
    QString mimeType;
    qint64 bitrate = 0;  // bits per second
};

struct VideoStreamManifest {
    std::vector<VideoAudioStream> audioOnly;  // in manifest order
};

// One video of a search's first page of results.
struct VideoSearchResult {
    QString id;
    QString title;
    QString author;
};

// The platform's client of the video site. This system has none by default: every
// request fails, so "yt:" tracks cannot be opened until a client is installed.
class VideoSiteClient {
public:
    virtual ~VideoSiteClient() = default;
    virtual void getManifest(const QString& videoId, ResultCallback<VideoStreamManifest> done) = 0;
    // The first page of results for query, in order. Fails unless a client says otherwise.
    virtual void search(const QString& query, ResultCallback<std::vector<VideoSearchResult>> done);
    // Ends the searches under way; each fails with the reason "The search was cancelled".
    virtual void cancelSearches() {}
    // Ends the manifest requests of videoId under way; each fails with the reason "The
    // lookup was cancelled". Other requests go on.
    virtual void cancelManifest(const QString& videoId) { Q_UNUSED(videoId); }

    // The client in use: the null client unless one was installed.
    static VideoSiteClient& instance();
    // Installs c (not owned); nullptr returns to the null client.
    static void setInstance(VideoSiteClient* c);
    // Runs install the first time the client is asked for while none is installed:
    // finding the platform's client can search PATH, which start-up need not wait for.
    static void installOnFirstUse(std::function<void()> install);
    // Runs that install again while none is installed: the user may have installed the
    // client since (a search and a video's lookup ask, so the notice to install it goes
    // once it is there).
    static void lookAgain();

    // The stream to play: the first one, replaced by a later "audio/mp4" stream only
    // when its bitrate is strictly higher. Fails without audio-only streams.
    static Result<VideoAudioStream> getHighestBitrateMP4(const std::vector<VideoAudioStream>& s);
};
