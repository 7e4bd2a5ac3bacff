#include "audio/online_sources/VideoSiteClient.h"

#include <functional>

namespace {

QString noClient() {
    // Says what would mend it: the program is the user's own to install.
    return QStringLiteral(
        "No video-site client on this system: install yt-dlp (sudo apt-get install yt-dlp, "
        "or pipx install yt-dlp for a current release)");
}

class NullVideoSiteClient final : public VideoSiteClient {
public:
    void getManifest(const QString&, ResultCallback<VideoStreamManifest> done) override {
        if (done) done(Result<VideoStreamManifest>::failure(noClient()));
    }
};

VideoSiteClient* g_client = nullptr;

std::function<void()>& firstUse() {
    static std::function<void()> install;
    return install;
}

}  // namespace

void VideoSiteClient::search(const QString&, ResultCallback<std::vector<VideoSearchResult>> done) {
    if (done) done(Result<std::vector<VideoSearchResult>>::failure(noClient()));
}

VideoSiteClient& VideoSiteClient::instance() {
    if (!g_client && firstUse()) {
        const std::function<void()> install = std::move(firstUse());
        firstUse() = nullptr;
        install();
    }
    static NullVideoSiteClient null;
    return g_client ? *g_client : null;
}

void VideoSiteClient::setInstance(VideoSiteClient* c) {
    g_client = c;
}

void VideoSiteClient::installOnFirstUse(std::function<void()> install) {
    firstUse() = std::move(install);
}

Result<VideoAudioStream> VideoSiteClient::getHighestBitrateMP4(
    const std::vector<VideoAudioStream>& streams) {
    if (streams.empty())
        return Result<VideoAudioStream>::failure(QStringLiteral("The video has no audio stream"));
    const VideoAudioStream* taken = &streams.front();
    for (size_t i = 1; i < streams.size(); ++i)
        if (streams[i].mimeType == QLatin1String("audio/mp4") &&
            streams[i].bitrate > taken->bitrate)
            taken = &streams[i];
    return Result<VideoAudioStream>::success(*taken);
}
