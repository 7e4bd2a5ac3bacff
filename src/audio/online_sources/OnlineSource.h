#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

#include "audio/online_sources/HttpClient.h"
#include "audio/online_sources/OnlineTrack.h"
#include "utilities/Async.h"

// One online service that backing tracks can come from. A source keeps no state of its
// own beyond its base address; every operation answers later, on the event loop, and a
// callback may outlive the source that started it.
class OnlineSource {
public:
    virtual ~OnlineSource() = default;

    // The results for query, in page order.
    virtual void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) = 0;
    // Suggestions for the text being typed.
    virtual void getSuggestions(const QString& text, ResultCallback<QStringList> done) = 0;
    // The text to store as the track's path; empty when the result has no audio.
    virtual void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) = 0;
    // An address the player can open; empty when the result has no audio.
    virtual void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) = 0;

    // The search screen's title for this source.
    virtual QString screenTitle() const { return QStringLiteral("Youtube"); }

    // text read from a page, as an absolute address on the site at base: relative ones
    // are resolved against it, and only http and https with a host are accepted. Empty
    // for anything else (javascript:, file:, data:, a missing attribute).
    static QString resolveAddress(const QUrl& base, const QString& text);
    // What a query or a path piece becomes inside an address: every byte but the
    // unreserved ones percent-encoded, so typed text can never add a path, query or
    // fragment of its own.
    static QString encodeComponent(const QString& text);
    // A base address without its trailing "/", for appending paths to.
    static QString baseText(const QUrl& base);
    // The site's host without a leading "www.", as the source is listed.
    static QString domainOf(const QUrl& site);

protected:
    // GETs url and answers what read makes of the page's body. A transport failure is
    // passed on; any status but 200 answers the empty value (a missing page has no
    // results). Nothing is read when done is empty.
    template <class T, class Read>
    static void fetch(const QUrl& url, ResultCallback<T> done, Read read) {
        HttpClient::instance().get(
            url, [done = std::move(done), read = std::move(read)](const Result<HttpResponse>& r) {
                if (!done) return;
                if (!r.ok()) return done(Result<T>::failure(r.error));
                if (r.value->status != 200) return done(Result<T>::success(T{}));
                done(Result<T>::success(read(r.value->body)));
            });
    }
};
