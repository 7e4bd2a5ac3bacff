#include "audio/SourceResolver.h"

#include <QHash>
#include <QUrl>
#include <vector>

#include "audio/PlayableAddress.h"
#include "audio/online_sources/VideoSiteClient.h"
#include "audio/online_sources/YoutubeSource.h"
#include "audio_picker/AudioPicker.h"
#include "utilities/DebugPrint.h"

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

void SourceResolver::openSource(const QString& path, Opener open, ResultCallback<QString> done) {
    const QString id = path.startsWith(QLatin1String("yt:")) ? path.mid(3) : QString();
    const bool cached = !id.isEmpty() && !getFromCache(id).isEmpty();
    auto openOnce = [open, done](const QString& address) {
        open(address, [address, done](const Status& s) {
            if (!done) return;
            done(s.ok() ? Result<QString>::success(address) : Result<QString>::failure(s.error));
        });
    };
    getSourceUrl(path, [=](const Result<QString>& url) {
        if (!url.ok() || !url.value) {
            if (done) done(Result<QString>::failure(url.error));
            return;
        }
        if (!cached) return openOnce(*url.value);
        open(*url.value, [=](const Status& s) {
            if (s.ok()) {
                if (done) done(Result<QString>::success(*url.value));
                return;
            }
            debugPrint(QStringLiteral("The stream of ") + id +
                       QStringLiteral(" no longer opens (") + s.error +
                       QStringLiteral("); looking it up again"));
            cache().remove(id);
            getYoutubeUrlFromId(id, [=](const Result<QString>& again) {
                if (!again.ok() || !again.value) {
                    if (done) done(Result<QString>::failure(again.error));
                    return;
                }
                openOnce(*again.value);
            });
        });
    });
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
