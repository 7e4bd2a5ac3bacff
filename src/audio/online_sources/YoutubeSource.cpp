/*
 * Turns the video-site client's answers into tracks, and tracks into "yt:" paths or stream
 * addresses. Searches go to the installed VideoSiteClient, while preview lookups go through
 * SourceResolver, which gives a ticket for each. The tickets are kept in _lookups until their
 * answer comes, so that cancelLookups can give up exactly those.
 */
#include "audio/online_sources/YoutubeSource.h"

#include <QRegularExpression>
#include <utility>

#include "audio/SourceResolver.h"
#include "audio/online_sources/VideoSiteClient.h"
#include "utilities/DebugPrint.h"

namespace {

const QString kSite = QStringLiteral("https://www.youtube.com");

}  // namespace

bool YoutubeSource::isVideoId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return pattern.match(id).hasMatch();
}

QString YoutubeSource::watchPageUrl(const QString& id) {
    return kSite + QStringLiteral("/watch?v=") + id;
}

void YoutubeSource::getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) {
    // Has to come before instance(), which by itself does not repeat a search for the client that
    // found nothing.
    VideoSiteClient::lookAgain();
    VideoSiteClient::instance().search(
        query, [done = std::move(done)](const Result<std::vector<VideoSearchResult>>& r) {
            if (!done) return;
            if (!r.ok() || !r.value) return done(Result<OnlineTracks>::failure(r.error));
            OnlineTracks out;
            for (const VideoSearchResult& v : *r.value) {
                if (!isVideoId(v.id)) {
                    debugPrint(QStringLiteral("Skipping a video with a malformed id"));
                    continue;
                }
                // dataUrl stays empty here: the stream address is looked up later from the id.
                out << OnlineTrack{v.title, v.author, QString(), v.id, watchPageUrl(v.id)};
            }
            done(Result<OnlineTracks>::success(out));
        });
}

void YoutubeSource::cancelSearches() {
    VideoSiteClient::instance().cancelSearches();
}

void YoutubeSource::getSuggestions(const QString&, ResultCallback<QStringList> done) {
    if (done) done(Result<QStringList>::success({}));
}

void YoutubeSource::getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) {
    if (done)
        done(Result<QString>::success(isVideoId(track.id) ? QStringLiteral("yt:") + track.id
                                                          : QString()));
}

void YoutubeSource::getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) {
    // Resolved as the stored path would be: the cache first, then one lookup per video.
    auto lookups = _lookups;
    // The callback needs a ticket that is known only once getSourceUrl has returned, so both share
    // this cell. An answer that comes during the call finds 0 in it, which the list never holds,
    // and erases nothing.
    auto ticket = std::make_shared<SourceResolver::Ticket>(0);
    *ticket = SourceResolver::getSourceUrl(
        QStringLiteral("yt:") + track.id,
        [lookups, ticket, done = std::move(done)](const Result<QString>& r) {
            std::erase(*lookups, *ticket);
            if (done) done(r);
        });
    if (*ticket != 0) lookups->push_back(*ticket);
}

void YoutubeSource::cancelLookups() {
    // The list is emptied before the first ticket is given up, so a callback that runs inside
    // giveUp erases from the emptied list and not from the one being walked.
    const auto lookups = std::exchange(*_lookups, {});
    for (SourceResolver::Ticket t : lookups) SourceResolver::giveUp(t);
}

void YoutubeSource::getYoutubeUrlFromId(const QString& id, ResultCallback<QString> done) {
    SourceResolver::getYoutubeUrlFromId(id, std::move(done));
}
