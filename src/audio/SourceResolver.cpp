/*
 * Finds the address a stored track path is opened at and, in openSource, opens it. A "yt:" path is
 * answered from the cache or by a lookup through VideoSiteClient, an "iosbm:" path goes to the
 * audio picker, and any other path is passed on unchanged. Askers for the same video share one
 * Lookup, and a ticket lets each withdraw on its own. The cache, the waiting lookups and the
 * ticket counter are shared without a lock, so calls and the client's answers must come on one
 * thread.
 */
#include "audio/SourceResolver.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <vector>

#include "audio/PlayableAddress.h"
#include "audio/online_sources/VideoSiteClient.h"
#include "audio/online_sources/YoutubeSource.h"
#include "audio_picker/AudioPicker.h"
#include "utilities/DebugPrint.h"

namespace {

// Nothing here ages an entry: an address stays until openSource finds that it no longer opens, or
// a reset.
QHash<QString, QString>& cache() {
    static QHash<QString, QString> c;
    return c;
}

// One video's lookup under way and whoever waits for it. A second open of the same
// video while the first is still being looked up waits for that one instead of asking
// again.
struct Lookup {
    std::vector<std::pair<SourceResolver::Ticket, ResultCallback<QString>>> waiters;
};

QHash<QString, std::shared_ptr<Lookup>>& waiting() {
    static QHash<QString, std::shared_ptr<Lookup>> w;
    return w;
}

// Raised before use, so the first ticket is 1 and 0 stays free to mean that there is nothing to
// give up.
SourceResolver::Ticket g_lastTicket = 0;

bool isWebAddress(const QString& address) {
    return playable_address::isWebUrl(QUrl(address, QUrl::StrictMode));
}

}  // namespace

SourceResolver::Ticket SourceResolver::getSourceUrl(const QString& path,
                                                    ResultCallback<QString> done) {
    if (path.startsWith(QLatin1String("yt:"))) {
        const QString id = path.mid(3);
        const QString cached = getFromCache(id);
        if (!cached.isEmpty()) {
            if (done) done(Result<QString>::success(cached));
            return 0;
        }
        return getYoutubeUrlFromId(id, std::move(done));
    }
    if (path.startsWith(QLatin1String("iosbm:"))) {
        AudioPicker::instance().iosBookmarkToUrl(path, std::move(done));
        return 0;
    }
    if (done) done(Result<QString>::success(path));
    return 0;
}

void SourceResolver::openSource(const QString& path, Opener open, ResultCallback<QString> done) {
    const QString id = path.startsWith(QLatin1String("yt:")) ? path.mid(3) : QString();
    // Asked before getSourceUrl, because a lookup stores its address before calling back: asked
    // later, a fresh address would look cached and its failure would start a second lookup.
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
            // Removed first, so that a failed second lookup does not leave the dead address for
            // the next open.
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

SourceResolver::Ticket SourceResolver::getYoutubeUrlFromId(const QString& id,
                                                           ResultCallback<QString> done) {
    // A stored path is outside input: only a well-formed id goes on to the client.
    if (!YoutubeSource::isVideoId(id)) {
        if (done) done(Result<QString>::failure(QStringLiteral("Not a video id: ") + id.left(40)));
        return 0;
    }
    const Ticket ticket = ++g_lastTicket;
    // For an unknown id the hash inserts a null pointer, which marks the first asker.
    std::shared_ptr<Lookup>& entry = waiting()[id];
    const bool first = !entry;
    if (first) entry = std::make_shared<Lookup>();
    entry->waiters.emplace_back(ticket, std::move(done));
    if (!first) return ticket;
    // A copy, because entry refers into the hash: an answer given at once removes that element
    // while getManifest is still running.
    const std::shared_ptr<Lookup> lookup = entry;
    // yt-dlp may have been installed since the last use.
    VideoSiteClient::lookAgain();
    VideoSiteClient::instance().getManifest(id, [id, lookup](const Result<VideoStreamManifest>& r) {
        Result<QString> out = Result<QString>::failure(r.error);
        if (r.ok() && r.value) {
            auto stream = VideoSiteClient::getHighestBitrateMP4(r.value->audioOnly);
            // Checked before caching, so a lookup stores nothing but an http or https address with
            // a host.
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
        // A lookup given up by all its askers may answer after a new one began.
        if (waiting().value(id) == lookup) waiting().remove(id);
        // Emptied before the calls, so each waiter is answered once even if the client were to
        // call back again. When all have given up the list is empty, yet a found address was still
        // cached above.
        const auto waiters = std::move(lookup->waiters);
        lookup->waiters.clear();
        for (const auto& [t, cb] : waiters)
            if (cb) cb(out);
    });
    // A client that answered at once has called back already.
    return waiting().value(id) == lookup ? ticket : 0;
}

// The callback of a withdrawn ticket is dropped without being called. A ticket already answered
// matches nothing, so giving it up late changes nothing.
void SourceResolver::giveUp(Ticket ticket) {
    if (ticket == 0) return;
    auto& w = waiting();
    for (auto it = w.begin(); it != w.end(); ++it) {
        auto& waiters = it.value()->waiters;
        const auto mine =
            std::find_if(waiters.begin(), waiters.end(),
                         [ticket](const auto& waiter) { return waiter.first == ticket; });
        if (mine == waiters.end()) continue;
        waiters.erase(mine);
        if (!waiters.empty()) return;  // another still waits for this video
        // Copied, because erasing the entry destroys the key.
        const QString id = it.key();
        w.erase(it);
        debugPrint(QStringLiteral("Lookup of ") + id + QStringLiteral(" given up"));
        VideoSiteClient::instance().cancelManifest(id);
        return;
    }
}

void SourceResolver::addToCache(const QString& id, const QString& url) {
    cache().insert(id, url);
}

QString SourceResolver::getFromCache(const QString& id) {
    return cache().value(id);
}

// No callback is called here, but a lookup under way keeps its own waiters and can still answer
// them. The ticket counter runs on, so old tickets are not given out again.
void SourceResolver::resetForTests() {
    cache().clear();
    waiting().clear();
}
