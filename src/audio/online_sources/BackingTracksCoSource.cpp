#include "audio/online_sources/BackingTracksCoSource.h"

#include <QRegularExpression>

#include "audio/online_sources/HtmlDocument.h"
#include "audio/online_sources/HttpClient.h"
#include "utilities/DebugPrint.h"

namespace {

const QUrl kSite(QStringLiteral("https://backingtracks.co"));

QUrl& testBase() {
    static QUrl base;
    return base;
}

}  // namespace

BackingTracksCoSource::BackingTracksCoSource() : _base(testBase().isEmpty() ? kSite : testBase()) {}

void BackingTracksCoSource::setBaseUrlForTests(const QUrl& base) {
    testBase() = base;
}

QString BackingTracksCoSource::domainName() {
    return kSite.host().remove(QRegularExpression(QStringLiteral("^www\\.")));
}

void BackingTracksCoSource::getSearchResults(const QString& query,
                                             ResultCallback<OnlineTracks> done) {
    const QUrl url(baseText(_base) + QStringLiteral("/search.php?text=") + encodeComponent(query),
                   QUrl::StrictMode);
    HttpClient::instance().get(
        url, [base = _base, done = std::move(done)](const Result<HttpResponse>& r) {
            if (!done) return;
            if (!r.ok()) return done(Result<OnlineTracks>::failure(r.error));
            OnlineTracks out;
            if (r.value->status != 200) return done(Result<OnlineTracks>::success(out));
            HtmlDocument page(r.value->body);
            for (const HtmlElement& item : page.select(QStringLiteral("div.pl-in"))) {
                const HtmlElement player = item.child(1).child(0);
                const HtmlElement names = item.child(2);
                if (!player || !names.child(0) || !names.child(1)) {
                    debugPrint(QStringLiteral("Skipping a search item without player or names"));
                    continue;
                }
                OnlineTrack t;
                // Stored resolved: the track's path must open without knowing the site.
                t.dataUrl = resolveAddress(base, player.attribute(QStringLiteral("data-url")));
                t.artist = names.child(0).text();
                t.title = names.child(1).text();
                t.pageUrl = t.dataUrl.isEmpty() ? baseText(base) : t.dataUrl;
                out << t;
            }
            done(Result<OnlineTracks>::success(out));
        });
}

void BackingTracksCoSource::getSuggestions(const QString&, ResultCallback<QStringList> done) {
    if (done) done(Result<QStringList>::success({}));
}

void BackingTracksCoSource::getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) {
    if (done) done(Result<QString>::success(track.dataUrl));
}

void BackingTracksCoSource::getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) {
    if (done) done(Result<QString>::success(track.dataUrl));
}
