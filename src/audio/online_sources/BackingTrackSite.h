#pragma once

#include <QUrl>
#include <utility>

#include "audio/online_sources/HtmlDocument.h"
#include "audio/online_sources/OnlineSource.h"

// What the backing-track sites have in common: the site's address (a local server's in
// tests), and a search page whose results are read from the parsed page, the newest
// search winning. Site gives its address as a static site().
template <class Site>
class BackingTrackSite : public OnlineSource {
public:
    static QString domainName() { return domainOf(Site::site()); }
    QUrl baseUrl() const { return _base; }
    // Points new sources at a local server; an empty address restores the site.
    static void setBaseUrlForTests(const QUrl& base) { testBase() = base; }

protected:
    BackingTrackSite() : _base(testBase().isEmpty() ? Site::site() : testBase()) {}

    // path (relative to the site, with the query's key) followed by the encoded query.
    QUrl address(const QString& path, const QString& query) const {
        return QUrl(baseText(_base) + path + encodeComponent(query), QUrl::StrictMode);
    }

    // GETs the search page at path for query; read(page, base) makes the results.
    template <class Read>
    void search(const QString& path, const QString& query, ResultCallback<OnlineTracks> done,
                Read read) {
        fetchPage(
            address(path, query), std::move(done),
            [base = _base, read = std::move(read)](const HtmlDocument& page) {
                return read(page, base);
            },
            _searches.next());
    }

    const QUrl& base() const { return _base; }

private:
    static QUrl& testBase() {
        static QUrl base;
        return base;
    }

    QUrl _base;
    RequestTurns _searches;
};
