/*
 * Keeps the client in use and looks for one late: instance() runs the stored installer if nothing
 * is installed yet, and falls back to a client whose requests all fail with a notice. An installer
 * delivers its client through setInstance. If it finds none, g_looked keeps instance() from
 * repeating the search, and only a direct lookAgain call repeats it.
 */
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

std::function<void()>& installer() {
    static std::function<void()> install;
    return install;
}
bool g_looked = false;

}  // namespace

void VideoSiteClient::search(const QString&, ResultCallback<std::vector<VideoSearchResult>> done) {
    if (done) done(Result<std::vector<VideoSearchResult>>::failure(noClient()));
}

VideoSiteClient& VideoSiteClient::instance() {
    if (!g_looked) lookAgain();
    static NullVideoSiteClient null;
    return g_client ? *g_client : null;
}

void VideoSiteClient::setInstance(VideoSiteClient* c) {
    g_client = c;
}

void VideoSiteClient::installOnFirstUse(std::function<void()> install) {
    installer() = std::move(install);
    g_looked = false;
}

void VideoSiteClient::lookAgain() {
    if (g_client || !installer()) return;
    // Set before install runs, because an installer that called instance() would otherwise start
    // itself again without end.
    g_looked = true;
    const std::function<void()> install = installer();
    install();
}

Result<VideoAudioStream> VideoSiteClient::getHighestBitrateMP4(
    const std::vector<VideoAudioStream>& streams) {
    if (streams.empty())
        return Result<VideoAudioStream>::failure(QStringLiteral("The video has no audio stream"));
    // The first stream is taken whatever its type. After a webm stream of 160000, an mp4 stream of
    // 160000 changes nothing, but one of 192000 replaces it.
    const VideoAudioStream* taken = &streams.front();
    for (size_t i = 1; i < streams.size(); ++i)
        if (streams[i].mimeType == QLatin1String("audio/mp4") &&
            streams[i].bitrate > taken->bitrate)
            taken = &streams[i];
    return Result<VideoAudioStream>::success(*taken);
}
