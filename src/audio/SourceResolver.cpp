#include "audio/SourceResolver.h"

#include <QHash>
#include <QUrl>
#include <vector>

#include "audio/PlayableAddress.h"
#include "audio/online_sources/VideoSiteClient.h"
#include "audio/online_sources/YoutubeSource.h"
#include "audio_picker/AudioPicker.h"

namespace {

QHash<QString, QString>& cache() {
    static QHash<QString, QString> c;
    return c;
}

// Requests under way, by id: a second open of the same video while the first is still
// being looked up waits for that one instead of asking again.
QHash<QString, std::vector<ResultCallback<QString>>>& waiting() {
    static QHash<QString, std::vector<ResultCallback<QString>>> w;
    return w;
}

bool isWebAddress(const QString& address) {
    return playable_address::isWebUrl(QUrl(address, QUrl::StrictMode));
}

}  // namespace

void SourceResolver::getSourceUrl(const QString& path, ResultCallback<QString> done) {
    if (path.startsWith(QLatin1String("yt:"))) {
        const QString id = path.mid(3);
        const QString cached = getFromCache(id);
        if (!cached.isEmpty()) {
            if (done) done(Result<QString>::success(cached));
            return;
        }
        getYoutubeUrlFromId(id, std::move(done));
        return;
    }
    if (path.startsWith(QLatin1String("iosbm:"))) {
        AudioPicker::instance().iosBookmarkToUrl(path, std::move(done));
        return;
    }
    if (done) done(Result<QString>::success(path));
}

void SourceResolver::getYoutubeUrlFromId(const QString& id, ResultCallback<QString> done) {
    // A stored path is outside input: only a well-formed id goes on to the client.
    if (!YoutubeSource::isVideoId(id)) {
        if (done) done(Result<QString>::failure(QStringLiteral("Not a video id: ") + id.left(40)));
        return;
    }
    auto& w = waiting();
    const bool first = !w.contains(id);
    w[id].push_back(std::move(done));
    if (!first) return;
    VideoSiteClient::instance().getManifest(id, [id](const Result<VideoStreamManifest>& r) {
        Result<QString> out = Result<QString>::failure(r.error);
        if (r.ok() && r.value) {
            auto stream = VideoSiteClient::getHighestBitrateMP4(r.value->audioOnly);
            if (stream.ok() && !isWebAddress(stream.value->url)) {
                out = Result<QString>::failure(
                    QStringLiteral("The video's stream is not a web address"));
            } else if (stream.ok()) {
                addToCache(id, stream.value->url);
                out = Result<QString>::success(stream.value->url);
            } else {
                out = Result<QString>::failure(stream.error);
            }
        }
        auto callbacks = waiting().take(id);
        for (auto& cb : callbacks)
            if (cb) cb(out);
    });
}

void SourceResolver::addToCache(const QString& id, const QString& url) {
    cache().insert(id, url);
}

QString SourceResolver::getFromCache(const QString& id) {
    return cache().value(id);
}

void SourceResolver::resetForTests() {
    cache().clear();
    waiting().clear();
}
